#include "shell/PelkoApplication.h"

int main(int argc, char *argv[])
{
    return lirwen::PelkoApplication::run(argc, argv);
}
