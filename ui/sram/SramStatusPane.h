#pragma once

#include "sram/SramStatus.h"

#include <QObject>

class QLabel;

namespace talvik::ui::sram {

// The status pane beside the SRAM grid. The label shows the end of the manager's lines: as many
// rows as its height holds (three at least), long lines wrapped to its width, so the newest line is
// always seen whole, a backup's full path included.
class SramStatusPane final : public QObject, public talvik::sram::SramStatusSink {
    Q_OBJECT
public:
    SramStatusPane(QLabel& label, talvik::sram::SramStatus& status);
    ~SramStatusPane() override;

    void statusLineAppended(const QString& line) override;
    void statusCleared() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QLabel& m_label;
    talvik::sram::SramStatus& m_status;
};

}  // namespace talvik::ui::sram
