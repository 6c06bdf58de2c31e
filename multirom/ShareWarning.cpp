/*
 * Supplies the texts and position of the "Share" warning, decides whether it is due, and tracks it
 * from showing to hiding. A call to shown() locks the controls and hidden() unlocks them, with
 * m_visible pairing the two. The check box state travels through the settings: hidden() stores it
 * and the next shown() returns it.
 */
#include "multirom/ShareWarning.h"

namespace talvik::multirom {

QString ShareWarningTexts::title() {
    return QStringLiteral("TALVIK - Warning");
}

QString ShareWarningTexts::heading() {
    return QStringLiteral("Warning:");
}

QString ShareWarningTexts::body() {
    return QStringLiteral(
        "You have enabled the option 'Share' for a Game. This means that all games with 'Share' "
        "enabled use the same SRAM-space on the cart, they share the SRAM-Space. This allows you "
        "to effectively reduce SRAM-usage. The disadvantage of this is that all games with "
        "'Share' enabled will overwrite each other's saves. So this option is only useful for "
        "games which don't store important data in SRAM, like the highscore. DO NOT ENABLE "
        "'Share' FOR GAMES WHICH STORE IMPORTANT DATA in SRAM like game-progress because you "
        "risk loosing your savegames if you do so !");
}

QString ShareWarningTexts::checkBox() {
    return QStringLiteral("Show this warning again");
}

QString ShareWarningTexts::okButton() {
    return QStringLiteral("   OK");
}

// The comparison is exact and case-sensitive, so a change to anything but "Yes" raises no warning.
bool ShareWarningDue(const QString& newShare, bool shareWarningSetting) {
    return shareWarningSetting && newShare == QLatin1String("Yes");
}

// Each half is truncated before subtracting: heights 600 and 201 give an offset of 300 - 100 =
// 200. A window larger than the main one gets a negative offset and overhangs it evenly.
QRect ShareWarningPlacement(const QRect& mainWindow, const QSize& ownSize) {
    const int top = mainWindow.top() + mainWindow.height() / 2 - ownSize.height() / 2;
    const int left = mainWindow.left() + mainWindow.width() / 2 - ownSize.width() / 2;
    return QRect(left, top, ownSize.width(), ownSize.height());
}

ShareWarningController::ShareWarningController(Settings& settings,
                                               std::function<void()> lockControls,
                                               std::function<void()> unlockControls)
    : m_settings(&settings), m_lock(std::move(lockControls)), m_unlock(std::move(unlockControls)) {}

bool ShareWarningController::shown() {
    if (!m_visible) {
        // Set before the callback runs, so a nested call to shown() cannot lock a second time.
        m_visible = true;
        m_lock();
    }
    return m_settings->ShareWarning;
}

void ShareWarningController::hidden(bool checkBoxChecked) {
    // A repeated hide must neither unlock twice nor overwrite the stored setting.
    if (!m_visible) return;
    m_visible = false;
    m_unlock();
    m_settings->ShareWarning = checkBoxChecked;
}

}  // namespace talvik::multirom
