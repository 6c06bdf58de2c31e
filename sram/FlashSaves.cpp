/*
 * Carries the saves of a cartridge across a flash that changes where its games keep them. survey
 * reads the old layout and the SRAM and describes them, keep puts the saves into backup files, and
 * restore writes them to the areas the new image gives their games; setAside instead reports that
 * they wait for a later flash. The steps share m_kept, the layouts m_old and m_new, and the
 * waiting lists, so survey has to come first. A list file names the kept saves until restore
 * succeeds, which lets a later flash pick up one that broke off.
 */
#include "sram/FlashSaves.h"

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/VerifiedCopy.h"
#include "link/XChangerLink.h"
#include "sram/SramAccess.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace talvik::sram {

namespace {

QString quotedText(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString savesText(int n) {
    return n == 1 ? QStringLiteral("1 save") : QStringLiteral("%1 saves").arg(n);
}

QString gamesText(int n) {
    return n == 1 ? QStringLiteral("1 game") : QStringLiteral("%1 games").arg(n);
}

// The last bank is included: four banks from bank 4 read "banks 4-7".
QString banksText(const SramArea& area) {
    const int banks = banksOfKind(area.kind);
    if (banks <= 1) return QStringLiteral("bank %1").arg(area.firstBank);
    return QStringLiteral("banks %1-%2").arg(area.firstBank).arg(area.firstBank + banks - 1);
}

QString nativeDir(const QString& dir) {
    return quotedText(QDir::toNativeSeparators(dir));
}

// Whether the logo is there counts too, so a cartridge and an empty slot do not pass as the same
// even if the other fields agree.
bool sameCartridge(const library::TGbHeader& a, const library::TGbHeader& b) {
    return a.Title == b.Title && a.Signature == b.Signature &&
           a.GlobalChecksum == b.GlobalChecksum && a.HeaderChecksum == b.HeaderChecksum &&
           library::LogoMatches(a) == library::LogoMatches(b);
}

}  // namespace

QString FlashSaves::backupDir() const {
    return m_env.app.programDir + QStringLiteral("backup/sram/");
}

void FlashSaves::log(const QString& line) {
    m_env.link.log().append(line);
}

// Gathers all that the later steps use and writes nothing to the SRAM. The state of an earlier job
// is cleared first, since one object may serve several flashes.
link::CartSurvey FlashSaves::survey(const QByteArray& image) {
    // Taken once, so that the description, keep and restore act on one choice even if the setting
    // changes in between.
    m_keeping = m_env.settings.KeepSaves;
    m_readFailed = false;
    m_kept.clear();
    m_rawSram.clear();
    m_list.reset();

    RomImageBytes newImage(image);
    m_new = readSaveLayout(newImage);

    // Remembered so that keepSaves can tell whether the cartridge was swapped after this point.
    m_cartHeader = m_env.link.readBankHeader(0);
    RomImageOnCart cart(m_env.link);
    m_old = readSaveLayout(cart);
    m_waiting = WaitingLists(backupDir(), m_old);
    // Without keeping, the SRAM is not read; the layouts and waiting lists are still needed, as
    // keep and restore use them in that case too.
    if (!m_keeping) return describe();
    if (const std::optional<WaitingList>& taken = m_waiting.taken()) {
        // What the cartridge shows now may be half of that flash's image; the saves in its
        // SRAM are still where the layout before it had them, and the files hold them. Whatever
        // the SRAM holds besides is kept whole before they go in.
        m_kept = taken->flash.saves;
        for (const QString& problem : taken->problems)
            log(QStringLiteral("WARNING: ") + problem + '.');
        m_rawSram = readWholeSram();
        m_readFailed = !cartStillAnswers(library::LogoMatches(m_cartHeader));
        return describe();
    }
    readSaves();
    return describe();
}

// Gives the banks joined in order, or nothing at all when one of them is refused; a partial result
// is never returned. Each read goes through the link's shared buffer, so whatever the buffer held
// before is lost.
QByteArray FlashSaves::readBanks(int firstBank, int banks, bool* served) {
    SramAccess access(m_env.link);
    QByteArray bytes;
    *served = true;
    for (int bank = firstBank; bank < firstBank + banks; ++bank) {
        m_env.pump.pumpEvents();
        if (access.readSramBank(bank) != SramResult::Ok) {
            *served = false;
            return {};
        }
        bytes.append(reinterpret_cast<const char*>(m_env.link.buffer().bytes.data()),
                     kSramBankBytes);
    }
    return bytes;
}

// Stops at the first bank that is not served, so the length of the result shows how many banks the
// cartridge gave: four served banks give four banks of bytes, and none gives an empty array.
QByteArray FlashSaves::readWholeSram() {
    QByteArray whole;
    for (int bank = 0; bank < kSramBanks; ++bank) {
        bool served = false;
        const QByteArray bytes = readBanks(bank, 1, &served);
        if (!served) break;
        whole += bytes;
    }
    return whole;
}

// Fills m_kept with one entry per game when the layout is known, or m_rawSram with everything when
// it is not. A save that cannot be read is logged and left out, and the others go on.
void FlashSaves::readSaves() {
    if (m_old.kind == LayoutKind::Unreadable) {
        m_rawSram = readWholeSram();
    } else {
        // Shared games name the same banks; each bank is read once.
        std::array<std::optional<QByteArray>, kSramBanks> banks;
        for (const GameSave& save : m_old.saves) {
            // Checked before the loop, as the bank numbers index an array of kSramBanks entries.
            bool served = fitsCartridge(save.area);
            QByteArray bytes;
            for (int i = 0; served && i < banksOfKind(save.area.kind); ++i) {
                auto& bank = banks[save.area.firstBank + i];
                if (!bank) bank = readBanks(save.area.firstBank + i, 1, &served);
                bytes += *bank;
            }
            if (!served) {
                log(QStringLiteral("WARNING: The save of ") + quotedText(save.title) +
                    QStringLiteral(" in ") + banksText(save.area) +
                    QStringLiteral(" lies beyond the SRAM this cart serves; it cannot be kept."));
                continue;
            }
            m_kept.push_back(KeptSave{save, bytes, QString()});
        }
    }
    // Asked after the last read, so that a cartridge pulled at any point before it is noticed. A
    // cartridge that showed no logo at the start is not expected to show one now.
    m_readFailed = !cartStillAnswers(library::LogoMatches(m_cartHeader));
}

// The device is asked first, since a header can be read only through it. The logo is the sign of
// the cartridge, and where none is expected the device's answer has to do.
bool FlashSaves::cartStillAnswers(bool logoExpected) {
    // An unplugged X-Changer or a pulled cartridge reads as a floating bus, which looks like
    // any other save; only asking the device and the cartridge again tells them apart.
    if (!m_env.link.recheck()) return false;
    return !logoExpected || library::LogoMatches(m_env.link.readBankHeader(0));
}

QString FlashSaves::contentsText() const {
    switch (m_old.kind) {
        case LayoutKind::MultiRom:
            return QStringLiteral("The cartridge holds a MultiROM of ") + gamesText(m_old.games);
        case LayoutKind::Pack:
            return QStringLiteral("The cartridge holds a game pack of ") + gamesText(m_old.games);
        case LayoutKind::Camera:
            return QStringLiteral("The cartridge holds the Gameboy Camera");
        case LayoutKind::SingleGame:
            return QStringLiteral("The cartridge holds the game ") + quotedText(m_old.title);
        case LayoutKind::Unreadable:
            break;
    }
    return QStringLiteral("The cartridge holds saves of a layout that cannot be read");
}

// A taken waiting list comes before everything else, because the saves to write are then those of
// its files and not those of the layout the cartridge shows.
link::CartSurvey FlashSaves::describe() const {
    if (m_keeping && m_waiting.taken()) {
        return {true, QStringLiteral("The last flash did not finish, so the cartridge is "
                                     "incomplete. Its SRAM is kept whole in the backup folder, "
                                     "then the ") +
                          savesText(static_cast<int>(m_kept.size())) +
                          QStringLiteral(" kept before that flash will be written into their "
                                         "games.")};
    }
    link::CartSurvey survey = describeCart();
    if (!m_keeping) return survey;
    if (!m_waiting.passed().empty())
        survey.description += QStringLiteral(
            " The saves an unfinished flash kept of another cartridge stay in the backup "
            "folder.");
    if (!m_waiting.undecided().empty())
        survey.description += QStringLiteral(
            " The saves of unfinished flashes stay in the backup folder, as it cannot be told "
            "which of them this cartridge's are.");
    return survey;
}

link::CartSurvey FlashSaves::describeCart() const {
    link::CartSurvey survey;
    if (m_old.kind == LayoutKind::Unreadable) {
        survey.holdsSomething = !m_rawSram.isEmpty() && !isBlankSave(m_rawSram);
        survey.description =
            contentsText() + QStringLiteral("; the whole SRAM is kept in the backup folder.");
        return survey;
    }
    survey.holdsSomething = true;
    if (!m_keeping) {
        survey.description =
            contentsText() + (m_old.saves.empty() ? QStringLiteral(".")
                                                  : QStringLiteral("; its saves stay where they "
                                                                   "are (keeping saves is "
                                                                   "switched off)."));
        return survey;
    }
    // Blank saves are left out of both counts. With five saves of which three have their game in
    // the new image, left is 2 and the text says that 3 of its 5 saves will be kept and the others
    // stay in the backup folder.
    int saves = 0;
    int kept = 0;
    for (const KeptSave& save : m_kept) {
        if (isBlankSave(save.bytes)) continue;
        ++saves;
        if (m_new.saveOf(save.game.romKey)) ++kept;
    }
    QString text = contentsText();
    const int left = saves - kept;
    const QString leftBehind =
        left == 1 ? QStringLiteral(
                        " stays in the backup folder only, as its game is not in the "
                        "new image.")
                  : QStringLiteral(
                        " stay in the backup folder only, as their games are not in the "
                        "new image.");
    if (saves == 0) {
        text += QStringLiteral(", without saves.");
    } else if (left == 0) {
        text += QStringLiteral("; ") + savesText(kept) + QStringLiteral(" will be kept.");
    } else if (kept == 0) {
        text += (saves == 1 ? QStringLiteral("; its save")
                            : QStringLiteral("; its ") + savesText(saves)) +
                leftBehind;
    } else {
        text += QStringLiteral("; %1 of its %2 will be kept, ").arg(kept).arg(savesText(saves)) +
                (left == 1 ? QStringLiteral("the other") : QStringLiteral("the others")) +
                leftBehind;
    }
    survey.description = text;
    return survey;
}

// False means that the saves could not be secured. Trouble with the waiting lists gives only a
// warning, because this flash's own saves are already in files by then.
bool FlashSaves::keep() {
    if (m_keeping && !keepSaves()) return false;
    for (const QString& failure : m_waiting.unnameImage(m_new))
        log(QStringLiteral("WARNING: The list ") + failure +
            QStringLiteral(". A later flash of this cartridge may write its saves into it."));
    return true;
}

// Checks that what was read can be relied on, then writes the save files, and the list last. Any
// failure returns false with its reason logged; files written before it stay in the folder.
bool FlashSaves::keepSaves() {
    if (m_readFailed) {
        log(
            QStringLiteral("ERROR: The cart or the X-Changer stopped answering while its saves "
                           "were read."));
        return false;
    }
    // The question may have been open long enough to swap the cartridge.
    if (!sameCartridge(m_env.link.readBankHeader(0), m_cartHeader)) {
        log(QStringLiteral("ERROR: The cartridge changed after its saves were read."));
        return false;
    }
    logWaitingListsLeftAlone();
    // Takes the place of all that follows: the waiting saves have their files already, so only the
    // present SRAM needs one.
    if (m_waiting.taken()) return keepBeforeWaitingSaves();
    const QString dir = backupDir();
    bool anyFile = false;
    QString error;
    // Reports the text in `error`, which therefore has to be set before this is called. Returns
    // false so that callers can return its result directly.
    auto fail = [&](const QString& what) {
        log(QStringLiteral("ERROR: ") + what + QStringLiteral(" could not be kept in ") +
            nativeDir(dir) + QStringLiteral(": ") + error);
        return false;
    };
    // Raw SRAM is present here only for an unreadable layout, as the case of a taken list has
    // returned above.
    const bool rawKept = !m_rawSram.isEmpty() && !isBlankSave(m_rawSram);
    const bool anySave = rawKept || std::any_of(m_kept.begin(), m_kept.end(), [](const auto& s) {
                             return !isBlankSave(s.bytes);
                         });
    // The folder is made only when there is something to put into it.
    if (anySave && !QDir().mkpath(dir)) {
        error = QStringLiteral("the folder cannot be made");
        return fail(QStringLiteral("The saves"));
    }
    // Blank saves get no file, and their empty path marks them as such for the search below and
    // for setAside.
    for (KeptSave& save : m_kept) {
        if (isBlankSave(save.bytes)) continue;
        // Shared games of one area share its file.
        const auto same = std::find_if(m_kept.begin(), m_kept.end(), [&](const KeptSave& other) {
            return !other.file.isEmpty() && other.game.area == save.game.area &&
                   other.bytes == save.bytes;
        });
        if (same != m_kept.end()) {
            save.file = same->file;
        } else {
            const QString path = keptSavePath(dir, save.game.title);
            // The path is noted only after the copy is verified, so a path in m_kept stands for a
            // complete file.
            if (!writeVerifiedCopy(path, save.bytes, &error))
                return fail(QStringLiteral("The save of ") + quotedText(save.game.title));
            save.file = path;
            log(QStringLiteral("The save of ") + quotedText(save.game.title) +
                QStringLiteral(" in ") + banksText(save.game.area) +
                QStringLiteral(" is kept in ") + nativeDir(path) + QLatin1Char('.'));
        }
        anyFile = true;
    }
    if (rawKept) {
        const QString path = keptSavePath(dir, QStringLiteral("cartridge SRAM"));
        if (!writeVerifiedCopy(path, m_rawSram, &error))
            return fail(QStringLiteral("The SRAM of the cartridge"));
        log(QStringLiteral("The SRAM of the cartridge, whose layout cannot be read, is kept in ") +
            nativeDir(path) + QLatin1Char('.'));
    }
    if (anyFile) {
        // Written after the files, so that it names none that is missing. It carries the
        // fingerprints of the old and the new layout, as a cartridge whose flash breaks off may
        // show either.
        const UnfinishedSaves list = UnfinishedSaves::unusedIn(dir);
        if (!list.write(m_kept, fingerprintsOfWholeLayouts({&m_old, &m_new}), &error))
            return fail(QStringLiteral("The list of the kept saves"));
        // Set only once the list is on disk; restore removes whatever list is named here.
        m_list = list;
    }
    return true;
}

// Used when an earlier flash left saves for this cartridge. The SRAM as it is now goes to a file,
// even if it is blank, because restore will write over it; then the earlier list is carried on
// instead of starting a new one.
bool FlashSaves::keepBeforeWaitingSaves() {
    const QString dir = backupDir();
    QString error;
    auto fail = [&](const QString& what) {
        log(QStringLiteral("ERROR: ") + what + QStringLiteral(" could not be kept in ") +
            nativeDir(dir) + QStringLiteral(": ") + error);
        return false;
    };
    if (!m_rawSram.isEmpty()) {
        if (!QDir().mkpath(dir)) {
            error = QStringLiteral("the folder cannot be made");
            return fail(QStringLiteral("The SRAM of the cartridge"));
        }
        const QString path = keptSavePath(dir, QStringLiteral("cartridge SRAM"));
        if (!writeVerifiedCopy(path, m_rawSram, &error))
            return fail(QStringLiteral("The SRAM of the cartridge"));
        log(QStringLiteral("The SRAM of the cartridge as it is, before the saves of the "
                           "unfinished flash go into it, is kept in ") +
            nativeDir(path) + QLatin1Char('.'));
    }
    // The cartridge may show this flash's image when it breaks off as well. A list of an older
    // version keeps naming none, as the layout before its flash is not known.
    const WaitingList& taken = *m_waiting.taken();
    // Starts from the names already in the list, so the layouts of the earlier flash go on being
    // recognised if this one breaks off too.
    QStringList cartridges = taken.flash.cartridges;
    if (!cartridges.isEmpty())
        for (const QString& cartridge : fingerprintsOfWholeLayouts({&m_old, &m_new}))
            if (!cartridges.contains(cartridge)) cartridges << cartridge;
    // The list is rewritten only when a name was added; otherwise the file on disk is right
    // already.
    if (cartridges != taken.flash.cartridges && !taken.list.nameCartridges(cartridges, &error))
        return fail(QStringLiteral("The list of the kept saves"));
    // From here the earlier list is this flash's own: restore removes it on success, and after a
    // failure it waits again.
    m_list = taken.list;
    if (!m_kept.empty())
        log(QStringLiteral("The ") + savesText(static_cast<int>(m_kept.size())) +
            QStringLiteral(" of the unfinished flash in ") + nativeDir(dir) +
            (m_kept.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
            QStringLiteral(" written into their games after this one."));
    return true;
}

// Tells the user why some waiting saves are not used: either they belong to another cartridge, or
// several lists fit this one and none is chosen.
void FlashSaves::logWaitingListsLeftAlone() {
    for (const WaitingList& waiting : m_waiting.passed())
        log(QStringLiteral("The saves of the unfinished flash listed in ") +
            nativeDir(waiting.list.listPath()) +
            QStringLiteral(" stay in their files: this cartridge is not the one they were kept "
                           "from."));
    if (!m_waiting.undecided().empty())
        log(QStringLiteral("The saves of %1 unfinished flashes wait in ")
                .arg(static_cast<int>(m_waiting.undecided().size())) +
            nativeDir(backupDir()) +
            QStringLiteral(", and this cartridge may be the one of any of them; none of them is "
                           "written into it, and they stay in their files."));
}

// Reserves the target banks for a save without touching the cartridge. The first loop checks every
// bank and the second one claims them, so a refused save leaves no bank half claimed. Claims point
// into m_kept, which must not change until they are used.
bool FlashSaves::claim(const KeptSave& save, const SramArea& target,
                       BankClaim (&claims)[kSramBanks], QString* why) const {
    // Comes first, as it keeps target.firstBank + i within the claims array.
    if (!fitsCartridge(target)) {
        *why = QStringLiteral("its area lies beyond the cartridge's 16 SRAM banks");
        return false;
    }
    // The smaller of the two sizes decides. A one-bank save going to a four-bank area claims only
    // the first bank and leaves the other three unclaimed; a four-bank save going to one bank
    // gives just its first.
    const int banks =
        std::min(banksOfKind(target.kind), static_cast<int>(save.bytes.size() / kSramBankBytes));
    const std::uint16_t limit = sramBankLimit(m_env.link.flashType());
    for (int i = 0; i < banks; ++i) {
        const int bank = target.firstBank + i;
        if (!sramBankServed(limit, bank)) {
            *why = QStringLiteral("this cart serves no SRAM bank %1").arg(bank);
            return false;
        }
        const BankClaim& taken = claims[bank];
        // Two games may share a bank as long as they bring the same bytes. If they differ, the one
        // claimed earlier keeps it.
        if (taken.owner && taken.bytes != save.bytes.mid(i * kSramBankBytes, kSramBankBytes)) {
            *why = QStringLiteral("it shares bank %1 with the save of %2, which comes first")
                       .arg(bank)
                       .arg(quotedText(taken.owner->game.title));
            return false;
        }
    }
    // Each bank takes its own slice: for an area from bank 4, i = 2 puts the save's third bank
    // into bank 6.
    for (int i = 0; i < banks; ++i)
        claims[target.firstBank + i] = {save.bytes.mid(i * kSramBankBytes, kSramBankBytes), &save};
    return true;
}

// Writes all claimed banks first and reads them back afterwards in a second pass. Checking each
// bank right after its write would miss a later write that landed on an earlier bank. Banks
// without a claim are left as they are.
bool FlashSaves::writeClaims(const BankClaim (&claims)[kSramBanks], QString* why) {
    SramAccess access(m_env.link);
    link::BankBuffer& buffer = m_env.link.buffer();
    for (int bank = 0; bank < kSramBanks; ++bank) {
        if (!claims[bank].owner) continue;
        // Events are handled before the shared buffer is filled, so nothing the pump runs comes
        // between filling it and writing it out.
        m_env.pump.pumpEvents();
        std::memcpy(buffer.bytes.data(), claims[bank].bytes.constData(), kSramBankBytes);
        if (access.writeSramBank(bank) != SramResult::Ok) {
            *why = QStringLiteral("the cart refused SRAM bank %1").arg(bank);
            return false;
        }
    }
    for (int bank = 0; bank < kSramBanks; ++bank) {
        if (!claims[bank].owner) continue;
        bool served = false;
        // A refused read gives an empty array, which differs from any claimed bank, so `served`
        // needs no check of its own.
        if (readBanks(bank, 1, &served) != claims[bank].bytes) {
            *why = QStringLiteral("SRAM bank %1 does not read back as written").arg(bank);
            return false;
        }
    }
    // What was flashed carries the logo, as every image the job takes does.
    if (!cartStillAnswers(true)) {
        *why = QStringLiteral("the cart or the X-Changer stopped answering");
        return false;
    }
    return true;
}

// Compares the old area with the new one, size included, so a save whose area only changes its
// size is reported as moved.
void FlashSaves::logPlace(const KeptSave& save, const SramArea& target) {
    if (save.game.area == target) {
        log(QStringLiteral("The save of ") + quotedText(save.game.title) +
            QStringLiteral(" stays in ") + banksText(target) + QLatin1Char('.'));
    } else {
        log(QStringLiteral("The save of ") + quotedText(save.game.title) +
            QStringLiteral(" moved from ") + banksText(save.game.area) + QStringLiteral(" to ") +
            banksText(target) + QLatin1Char('.'));
    }
}

// Works out all placements first, then writes them in one go, and reports and removes the list
// only after the check has passed. A save that finds no place is a warning and the rest go on; a
// failed write or check returns false.
bool FlashSaves::restore() {
    if (!m_keeping) {
        // Saves an earlier flash left waiting for this cartridge would later land on top of
        // newer ones; lists of other cartridges go on waiting for theirs.
        if (m_waiting.retireThisCartridgesLists()) {
            log(QStringLiteral("The saves kept from an unfinished flash stay in ") +
                nativeDir(backupDir()) +
                QStringLiteral("; this flash did not write them, as keeping saves is off."));
        }
        return true;
    }
    BankClaim claims[kSramBanks];
    std::vector<std::pair<const KeptSave*, SramArea>> placed;
    // The ROM key joins the old and the new layout, so a game is found again whatever its title or
    // position. If several kept saves have the same key, the first one is used.
    const auto keptFor = [this](const QString& romKey) -> const KeptSave* {
        for (const KeptSave& save : m_kept)
            if (save.game.romKey == romKey) return &save;
        return nullptr;
    };
    // Goes by the new image's games, whose order decides who gets a contested bank. A game without
    // a kept save claims nothing. Blank saves are placed as well, so that such a game does not
    // find another game's old bytes in its new area.
    for (const GameSave& target : m_new.saves) {
        const KeptSave* save = keptFor(target.romKey);
        if (!save) continue;
        QString why;
        if (claim(*save, target.area, claims, &why)) {
            placed.emplace_back(save, target.area);
        } else if (!isBlankSave(save->bytes)) {
            // A refused blank save is passed over silently, as it has no content to lose and no
            // file to point to.
            log(QStringLiteral("WARNING: The save of ") + quotedText(save->game.title) +
                QStringLiteral(" cannot go to ") + banksText(target.area) + QStringLiteral(": ") +
                why + QStringLiteral(". It stays in ") + nativeDir(save->file) + QLatin1Char('.'));
        }
    }
    QString why;
    // On failure m_list is left on disk, and that is how the next flash finds these saves.
    if (!writeClaims(claims, &why)) {
        log(QStringLiteral("ERROR: The saves could not be written back: ") + why +
            QStringLiteral(". They are kept in ") + nativeDir(backupDir()) +
            QStringLiteral(", and the next flash writes them into their games."));
        return false;
    }
    int moved = 0;
    int inPlace = 0;
    int dropped = 0;
    for (const auto& [save, target] : placed) {
        if (isBlankSave(save->bytes)) continue;
        logPlace(*save, target);
        // The condition picks which of the two counters goes up.
        ++(save->game.area == target ? inPlace : moved);
    }
    // Only saves whose game is missing from the new image count as dropped. Those refused by claim
    // had their warning above and appear in none of the three counts.
    for (const KeptSave& save : m_kept) {
        if (isBlankSave(save.bytes) || m_new.saveOf(save.game.romKey)) continue;
        log(QStringLiteral("The save of ") + quotedText(save.game.title) +
            QStringLiteral(" is dropped from the cartridge, as its game is not in the new image. "
                           "It stays in ") +
            nativeDir(save.file) + QLatin1Char('.'));
        ++dropped;
    }
    // Each save is in its place and read back; the files stay as backups.
    if (m_list) m_list->remove();
    // With nothing but blank saves all counts are zero, and no summary is logged.
    if (moved + inPlace + dropped > 0)
        log(QStringLiteral("Saves: %1 moved, %2 in place, %3 dropped.")
                .arg(moved)
                .arg(inPlace)
                .arg(dropped));
    return true;
}

// Changes nothing: the files and the list stay as keep left them, and the log tells where. It is
// silent when no save has a file.
void FlashSaves::setAside() {
    if (!m_keeping) return;
    const bool anyFile = std::any_of(m_kept.begin(), m_kept.end(),
                                     [](const KeptSave& save) { return !save.file.isEmpty(); });
    if (anyFile)
        log(QStringLiteral("The saves of the cartridge are kept in ") + nativeDir(backupDir()) +
            QStringLiteral("; the next flash writes them into their games."));
}

}  // namespace talvik::sram
