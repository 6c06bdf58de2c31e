/*
 * Takes a ROM image from a fresh MultiROM build or from a file and hands it to play(), which
 * replaces the open game window. Each source adds its own name and save identity to the image.
 * m_window is a QPointer, so it turns null by itself when the window is deleted elsewhere.
 */
#include "ui/play/PlayLauncher.h"

#include "app/Log.h"
#include "multirom/ListFileCommands.h"
#include "play/PreviewSaves.h"

#include <QFile>
#include <QFileInfo>

namespace talvik::ui::play {

PlayLauncher::PlayLauncher(QWidget* parent, GameWindowServices services)
    : m_parent(parent), m_services(std::move(services)) {}

GameWindow* PlayLauncher::playMultiRom(talvik::multirom::MultiRomList& list,
                                       const talvik::multirom::MenuSettings& menu,
                                       const QString& menuRomPath, const QString& listFile) {
    QByteArray image;
    // A refused build returns before play(), so a game already open goes on; the same holds below
    // for a file that can't be opened.
    if (!talvik::multirom::BuildMultiRomInMemory(list, menu, menuRomPath, image).written())
        return nullptr;
    return play(
        {image, QStringLiteral("MultiROM"), talvik::play::PreviewSaves::listIdentity(listFile)});
}

GameWindow* PlayLauncher::playRomFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_services.log.append(QStringLiteral("ERROR: ") + path +
                              QStringLiteral(" can't be played: ") + file.errorString() +
                              QLatin1Char('.'));
        return nullptr;
    }
    return play({file.readAll(), QFileInfo(path).fileName(),
                 talvik::play::PreviewSaves::romIdentity(path)});
}

GameWindow* PlayLauncher::play(GameCartridge cartridge) {
    // The window that goes keeps its save before the new one reads the saves kept.
    if (m_window) delete m_window.data();
    // Copied before the cartridge is moved away, as the error message still needs the name.
    const QString name = cartridge.name;
    QString error;
    m_window = GameWindow::create(m_services, std::move(cartridge), m_parent, &error);
    // The old window is already gone here, so a refused image leaves none open.
    if (!m_window) {
        m_services.log.append(QStringLiteral("ERROR: ") + name +
                              QStringLiteral(" can't be played: ") + error + QLatin1Char('.'));
        return nullptr;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // No control of the window takes the keyboard: the window itself has it, for the game.
    m_window->setFocus();
    return m_window;
}

}  // namespace talvik::ui::play
