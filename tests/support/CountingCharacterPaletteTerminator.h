#pragma once

#include "shortcuts/CharacterPaletteTerminator.h"

namespace lirwen::test {

// Counts the requests to close the character palette.
class CountingCharacterPaletteTerminator final : public CharacterPaletteTerminator {
public:
    void terminateCharacterPalette() override { ++m_calls; }
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
};

} // namespace lirwen::test
