#!/usr/bin/env bash
# How ctest starts each test (the test programs' launcher): a desktop test gets test services
# of its own (scripts/with-test-services.sh), so desktop tests run side by side, each with its
# own display, keyboard focus, sound server, buses and keyring.
#   run-test.sh --private PROGRAM ARGS...  every test of the program is a desktop test
#   run-test.sh PROGRAM ARGS...            a test that takes the test desktop
#                                          (PELKO_TAKE_TEST_DESKTOP) ends at once, asking for
#                                          it, and runs again on services of its own
# Listing a program's tests needs no services.
set -uo pipefail
services="$(dirname "$0")/with-test-services.sh"
private=0
if [ "${1:-}" = --private ]; then
    private=1
    shift
fi
for argument in "$@"; do
    [ "$argument" = --gtest_list_tests ] && exec "$@"
done
if [ $private = 0 ]; then
    request_dir=$(mktemp -d /tmp/pelko-desktop-request-XXXXXX)
    PELKO_TEST_DESKTOP_REQUEST="$request_dir/asked" "$@"
    status=$?
    asked=0
    [ -e "$request_dir/asked" ] && asked=1
    rm -rf "$request_dir"
    [ $asked = 0 ] && exit $status
fi
# The services set their own defaults; the test keeps the Qt platform ctest gave it.
exec bash "$services" env QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@"
