#pragma once

#include <QByteArray>
#include <QString>

namespace talvik::link {

// What the cartridge holds that a flash would replace, in the words of the question the window
// asks before it flashes.
struct CartSurvey {
    bool holdsSomething = false;  // a MultiROM, a game or saves
    QString description;          // "The cartridge holds a MultiROM of 12 games; 5 saves ..."
};

// Keeps the saves of the cartridge across a flash job, so that every game finds its save in the
// area the new layout gives it. The job calls survey before anything is written, keep before the
// first bank, and then restore after a complete flash or setAside after any other end.
class FlashSaveKeeper {
public:
    virtual ~FlashSaveKeeper() = default;
    // Reads what is on the cartridge, and the layout of the image about to replace it.
    virtual CartSurvey survey(const QByteArray& image) = 0;
    // Puts the saves the survey found into files; false stops the job before it flashes.
    virtual bool keep() = 0;
    // Writes each kept save into its game's area of the new layout and reads it back.
    virtual bool restore() = 0;
    // The flash did not go through: the kept saves wait in their files for the next flash.
    virtual void setAside() = 0;
};

}  // namespace talvik::link
