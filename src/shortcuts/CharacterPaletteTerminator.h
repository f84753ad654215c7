#pragma once

namespace lirwen {

// Closes the system's character palette, which a press of Fn can open on some systems.
// This desktop has none and Fn never reaches the program, so this does nothing; no other
// process is ever ended.
class CharacterPaletteTerminator {
public:
    virtual ~CharacterPaletteTerminator() = default;
    virtual void terminateCharacterPalette() { }
};

} // namespace lirwen
