#pragma once

#include "library/GbHeader.h"
#include "sram/SramEnvironment.h"

namespace talvik::sram {

class CartContents;
class SramGrid;
class SramStatus;

// Who asks for an analysis: the scan tick runs it from inside its own tick, the context menu's
// "Reanalyse Cart" from outside and so waits for a running tick first.
enum class AnalysisTrigger { ScanTick, Menu };

// Works out what is on the cartridge in the X-Changer (a MultiROM of our menu or of the maker's,
// another tool's pack, a Game Boy Camera or any single game) and fills the grid and the areas.
class CartAnalysis final {
public:
    CartAnalysis(SramEnvironment environment, CartContents& contents, SramGrid& grid,
                 SramStatus& status)
        : m_env(environment), m_contents(contents), m_grid(grid), m_status(status) {}

    void analyseCart(AnalysisTrigger trigger);
    bool running() const { return m_running; }

private:
    void analyse(AnalysisTrigger trigger);
    // Both give back what the cartridge's identity keeps of the table or the games they read.
    QByteArray analyseMenu();
    QByteArray walkPack();
    void analyseSingleGame(const library::TGbHeader& header);
    void endWithoutGames();

    SramEnvironment m_env;
    CartContents& m_contents;
    SramGrid& m_grid;
    SramStatus& m_status;
    bool m_running = false;
};

// The 18 title bytes of a menu-table entry: the title ends at its first zero byte (what follows
// it is left over from the menu program), and the name keeps its width with blanks.
QString menuEntryName(const std::uint8_t* title);

}  // namespace talvik::sram
