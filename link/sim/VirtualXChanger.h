#pragma once

#include "link/sim/CartridgeFolder.h"
#include "link/sim/SimulatedXChanger.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace talvik::link::sim {

// The simulated X-Changer with its cartridge kept in a folder, for users without the hardware.
// Whenever the link resets or releases the device (every probe does), the folder is looked at:
// a changed kind file means another cartridge was created there, and it is inserted; otherwise
// what the link changed is saved. The destructor saves as well.
class VirtualXChanger final {
public:
    static std::unique_ptr<VirtualXChanger> open(const QString& dir, QString* error);
    ~VirtualXChanger();
    VirtualXChanger(const VirtualXChanger&) = delete;
    VirtualXChanger& operator=(const VirtualXChanger&) = delete;

    SimulatedXChanger& device() { return m_device; }
    link::PortBackend& backend() { return m_device; }
    const CartridgeFolder& folder() const { return m_folder; }

    bool save(QString* error);
    // The last problem met while saving or swapping, empty when there was none.
    const QString& lastError() const { return m_lastError; }

private:
    explicit VirtualXChanger(const QString& dir);
    bool insertFromFolder(QString* error);
    void onDeviceIdle();

    CartridgeFolder m_folder;
    SimulatedXChanger m_device;
    QByteArray m_identity;
    QString m_lastError;
};

}  // namespace talvik::link::sim
