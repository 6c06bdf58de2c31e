/*
 * Keeps a simulated device's cartridge and a folder on disk in step. The identity noted at the
 * last insertion decides the direction: while the folder still gives the same one, changes go from
 * the cartridge to the folder, and once it differs the folder's cartridge goes into the device.
 */
#include "link/sim/VirtualXChanger.h"

namespace talvik::link::sim {

VirtualXChanger::VirtualXChanger(const QString& dir) : m_folder(dir) {}

std::unique_ptr<VirtualXChanger> VirtualXChanger::open(const QString& dir, QString* error) {
    std::unique_ptr<VirtualXChanger> sim(new VirtualXChanger(dir));
    if (!sim->insertFromFolder(error)) return nullptr;
    // The hook may hold a raw pointer because the device that keeps it is a member of the same
    // object, which can't be copied or moved.
    sim->m_device.setIdleHook([raw = sim.get()] { raw->onDeviceIdle(); });
    return sim;
}

VirtualXChanger::~VirtualXChanger() {
    QString error;
    save(&error);
}

bool VirtualXChanger::insertFromFolder(QString* error) {
    const QByteArray identity = m_folder.identity();
    std::optional<CartridgeFolder::Loaded> loaded = m_folder.load(error);
    if (!loaded) return false;
    // Normally the identity from before the load counts, so a cartridge swapped in while loading
    // still differs from it and is noticed at the next idle.
    m_identity = identity.isEmpty() ? m_folder.identity() : identity;
    m_device.setEppCapable(!loaded->device.sppOnly);
    m_device.setProfile(loaded->device.profile());
    m_device.insertCartridge(std::move(loaded->cartridge));
    return true;
}

bool VirtualXChanger::save(QString* error) {
    // A cartridge that was replaced in the folder is not written back over its successor.
    if (m_folder.identity() != m_identity) return true;
    if (m_folder.save(m_device.cartridge(), error)) return true;
    if (error) m_lastError = *error;
    return false;
}

void VirtualXChanger::onDeviceIdle() {
    QString error;
    if (m_folder.identity() != m_identity) {
        if (!insertFromFolder(&error)) {
            // An unreadable replacement leaves the slot empty until it is mended.
            m_device.takeCartridge();
            m_identity = m_folder.identity();
            m_lastError = error;
        }
        return;
    }
    if ((m_device.cartridge().romDirty() || m_device.cartridge().sramDirty()) &&
        !m_folder.save(m_device.cartridge(), &error))
        m_lastError = error;
}

}  // namespace talvik::link::sim
