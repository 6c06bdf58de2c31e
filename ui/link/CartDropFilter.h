#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace talvik::ui::link {

// The two ways a single ROM reaches the cartridge by the mouse: files dropped from the desktop
// anywhere on the "Doctor GB" group (the first one counts), and a library row dragged onto the
// cartridge pictures, which the window turns into that row's file. While the window's controls
// are locked, both are refused.
class CartDropFilter final : public QObject {
    Q_OBJECT
public:
    // The ROM file a drag from the library grid carries; empty for anything else.
    using LibraryDragFile = std::function<QString(const QMimeData& mime)>;

    CartDropFilter(QWidget* group, QWidget* pictures, QObject* parent = nullptr);

    void setLibraryDragFile(LibraryDragFile resolve) { m_libraryFile = std::move(resolve); }
    void setAccepting(bool accepting) { m_accepting = accepting; }
    bool accepting() const { return m_accepting; }

    // What a drop of `mime` on the group (or, with onPictures, on a picture) would flash.
    QString fileFor(const QMimeData& mime, bool onPictures) const;

Q_SIGNALS:
    void romDropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_group;
    QWidget* m_pictures;
    LibraryDragFile m_libraryFile;
    bool m_accepting = true;
};

}  // namespace talvik::ui::link
