/*
 * Reads each list waiting in a folder once, at construction, and files it as another cartridge's,
 * as the one taken, or as undecided. The later calls work on that result: unnameImage rewrites
 * passed lists, while retireThisCartridgesLists removes the taken and undecided ones and leaves
 * the passed ones alone.
 */
#include "sram/WaitingLists.h"

#include <QDir>

namespace talvik::sram {

namespace {

bool isAnotherCartridge(const SaveLayout& cart, const UnfinishedFlash& flash) {
    // Only a whole layout tells: a flash broken off early leaves the cartridge showing anything.
    // A list of an older version names no cartridge and may be any one's.
    return cart.complete && !flash.cartridges.isEmpty() &&
           !flash.cartridges.contains(cartFingerprint(cart.identity));
}

}  // namespace

WaitingLists::WaitingLists(const QString& dir, const SaveLayout& cart) {
    std::vector<WaitingList> mayBeThisOne;
    for (const UnfinishedSaves& list : UnfinishedSaves::waitingIn(dir)) {
        WaitingList waiting{list, {}, {}};
        waiting.flash = list.read(&waiting.problems);
        (isAnotherCartridge(cart, waiting.flash) ? m_passed : mayBeThisOne)
            .push_back(std::move(waiting));
    }
    // A single candidate is taken. With two, m_taken stays empty and both are undecided; with
    // none, both members stay empty.
    if (mayBeThisOne.size() == 1) {
        m_taken = std::move(mayBeThisOne.front());
    } else {
        m_undecided = std::move(mayBeThisOne);
    }
}

QStringList WaitingLists::unnameImage(const SaveLayout& image) {
    QStringList failures;
    if (!image.complete) return failures;
    const QString fingerprint = cartFingerprint(image.identity);
    for (WaitingList& waiting : m_passed) {
        QStringList& cartridges = waiting.flash.cartridges;
        // The last fingerprint has to stay, since isAnotherCartridge lets a list without any match
        // every cartridge. For image A, a list naming A and B is rewritten to name B, but one
        // naming A alone is left as it is.
        if (!cartridges.contains(fingerprint) || cartridges.size() == 1) continue;
        cartridges.removeAll(fingerprint);
        QString error;
        if (!waiting.list.nameCartridges(cartridges, &error))
            failures << QLatin1Char('"') + QDir::toNativeSeparators(waiting.list.listPath()) +
                            QStringLiteral("\" could not be written: ") + error;
    }
    return failures;
}

bool WaitingLists::retireThisCartridgesLists() const {
    if (m_taken) m_taken->list.remove();
    for (const WaitingList& waiting : m_undecided) waiting.list.remove();
    return m_taken || !m_undecided.empty();
}

QStringList fingerprintsOfWholeLayouts(std::initializer_list<const SaveLayout*> layouts) {
    QStringList fingerprints;
    for (const SaveLayout* layout : layouts) {
        // The pointers are used unchecked, so none may be null.
        const QString fingerprint = cartFingerprint(layout->identity);
        if (layout->complete && !fingerprints.contains(fingerprint)) fingerprints << fingerprint;
    }
    return fingerprints;
}

}  // namespace talvik::sram
