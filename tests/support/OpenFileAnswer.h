#pragma once

#include "app/FileDialogPort.h"

#include <optional>

namespace talvik::test {

// File dialogs where only "open file" answers, with a prepared path (nothing = cancelled), and
// keeps the request it was shown.
class OpenFileAnswer final : public FileDialogPort {
public:
    std::optional<QString> answer;
    FileDialogRequest asked;
    std::optional<QString> openFile(const FileDialogRequest& request) override {
        asked = request;
        return answer;
    }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

}  // namespace talvik::test
