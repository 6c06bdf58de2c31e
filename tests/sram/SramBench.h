#pragma once

#include "app/FileDialogPort.h"
#include "sram/SramManager.h"
#include "support/FakePorts.h"
#include "support/SimulatedLink.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace talvik::sram::test {

using talvik::test::CallbackPump;

// File dialogs that hand back prepared answers (nothing = cancelled) and remember each request.
class ScriptedDialogs final : public FileDialogPort {
public:
    std::optional<QString> openFile(const FileDialogRequest& request) override {
        return answer(request, QStringLiteral("open"));
    }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest& request) override {
        return answer(request, QStringLiteral("save"));
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

    std::deque<std::optional<QString>> answers;
    std::vector<FileDialogRequest> requests;
    QStringList kinds;
    // What the user does while a dialog is open.
    std::function<void()> whileOpen;

private:
    std::optional<QString> answer(const FileDialogRequest& request, const QString& kind) {
        requests.push_back(request);
        kinds << kind;
        if (whileOpen) whileOpen();
        if (answers.empty()) return std::nullopt;
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
};

// The SRAM manager on the link over the simulated X-Changer, with a program folder of its own.
// Every pump checks that the scan tick is kept off the port while the manager works.
struct SramBench : talvik::test::OwnSimulatedLink<CallbackPump> {
    ScriptedDialogs dialogs;
    SramManager manager{SramEnvironment{link, app, settings, pump}, log};
    QTemporaryDir home;
    bool watchPolling = false;
    int pollingAllowedWhileWorking = 0;

    SramBench();

    // Puts the cartridge in and lets one scan tick find it.
    void insert(link::sim::CartKind kind, const QByteArray& rom, const QByteArray& sram = {});
    // Takes the cartridge out and puts another in, with no scan tick in between.
    void swap(link::sim::CartKind kind, const QByteArray& rom, const QByteArray& sram = {});
    link::sim::SimCartridge& cart() { return device.cartridge(); }
    QByteArray sram(int from, int length);

    // Runs a command with the polling watch on.
    template <typename Command>
    auto watched(Command&& command) {
        watchPolling = true;
        auto result = command();
        watchPolling = false;
        return result;
    }
    void analyse() {
        watched([&] {
            manager.reanalyseCart();
            return 0;
        });
    }
    TransferOutcome save(int row, std::optional<QString> path);
    TransferOutcome load(int row, std::optional<QString> path);

    // The status pane's messages without their bullets, and the log's without time stamps.
    QStringList status() const;
    QStringList logged() const { return messagesLogged(); }
    QString path(const QString& name) const { return home.filePath(name); }
    QStringList backups() const;
};

// Cartridge images.
QByteArray sramPattern(int bytes);  // every bank's bytes differ from every other bank's
// A menu cartridge: bank 0 with the logo and `signature` at 0x30 (and `title`), the table
// `table` (count byte and entries) at 0x4000.
QByteArray menuImage(const QByteArray& table, const QByteArray& signature = "TALVIK",
                     const QByteArray& title = "TALVIK MENU");
QByteArray menuEntry(const QByteArray& title, std::uint8_t sramFlag, std::uint8_t sramByte);
// A pack: the pack tool's menu in banks 0 and 1 titled "GBPACK...", then the games in order.
QByteArray packImage(const std::vector<QByteArray>& games);
QByteArray game(const QByteArray& title, std::uint8_t ramSize, std::uint8_t romSize = 0);

}  // namespace talvik::sram::test
