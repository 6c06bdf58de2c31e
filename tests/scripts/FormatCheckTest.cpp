/*
 * Runs the project's format-check script inside temporary git repositories and checks its exit
 * code, its output and the files it names. Each case builds a short history with write(), commit()
 * and trackNewBranch(), then runs the check with its arguments. Where files drift, the test takes
 * the suggested command out of the error output, runs it and expects a second check to pass. The
 * expected exit codes are 0 for a pass, 1 for drifting files and 2 for a base that is no commit.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace talvik::scripts {
namespace {

const QByteArray kFormatted = "int f() {\n    return 1;\n}\n";
const QByteArray kDrifting = "int  f( ){return 1;}\n";

using ScriptRun = test::ProcessRun;

// A throwaway repository holding the project's format-check and .clang-format, where each case
// makes its own history.
class Repository {
public:
    Repository() {
        // TALVIK_SOURCE_DIR has to be defined by the build as the root of the source tree.
        const QString source = QStringLiteral(TALVIK_SOURCE_DIR);
        QDir().mkpath(m_dir.filePath(QStringLiteral("scripts")));
        QFile::copy(source + QStringLiteral("/scripts/format-check"), script());
        QFile::copy(source + QStringLiteral("/.clang-format"),
                    m_dir.filePath(QStringLiteral(".clang-format")));
        git({QStringLiteral("init"), QStringLiteral("-q")});
    }
    // A constructor cannot use ASSERT, so tests ask here whether the folder exists and the script
    // was copied with its permission to run.
    bool valid() const { return m_dir.isValid() && QFileInfo(script()).isExecutable(); }

    void write(const char* name, const QByteArray& text) {
        test::writeFile(m_dir.filePath(QLatin1String(name)), text);
    }
    void commit(const char* message) {
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
             QLatin1String(message)});
    }
    // The current branch follows a new branch made at HEAD.
    void trackNewBranch(const char* name) {
        git({QStringLiteral("branch"), QStringLiteral("-q"), QLatin1String(name)});
        git({QStringLiteral("branch"), QStringLiteral("-q"),
             QStringLiteral("--set-upstream-to=") + QLatin1String(name)});
    }
    ScriptRun git(const QStringList& args) { return run(QStringLiteral("git"), args); }
    ScriptRun check(const QStringList& args = {}) { return run(script(), args); }
    // The suggested fix is a whole command line, so a shell has to split and expand it.
    ScriptRun shell(const QString& command) {
        return run(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    }

private:
    QString script() const { return m_dir.filePath(QStringLiteral("scripts/format-check")); }
    ScriptRun run(const QString& program, const QStringList& args) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The user's own git configuration stays out of it.
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        // With the user's configuration shut out, git has no identity to commit with; these
        // variables supply one.
        for (const char* name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            environment.insert(QLatin1String(name), QStringLiteral("Test"));
        for (const char* name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            environment.insert(QLatin1String(name), QStringLiteral("test@example.org"));
        process.setProcessEnvironment(environment);
        // The script sees the temporary repository as its own, and the file names in its fix
        // command resolve there.
        process.setWorkingDirectory(m_dir.path());
        return test::runProcess(process, program, args);
    }
    QTemporaryDir m_dir;
};

struct Case {
    const char* name;
    std::function<void(Repository&)> history;
    QStringList args;
    // The order matters as well, since the lists are compared element by element.
    QStringList drifting;       // the files the check must name; none: it passes
    const char* passLine = "";  // what a passing check says
};

// The file names in the check's complaint, one indented line each before "Format them with:".
QStringList namedFiles(const QString& err) {
    QStringList names;
    for (const QString& line : err.split(QLatin1Char('\n'))) {
        // The command under this heading is indented too and would otherwise be taken for a file
        // name.
        if (line.startsWith(QStringLiteral("Format them with:"))) break;
        if (line.startsWith(QStringLiteral("  "))) names << line.trimmed();
    }
    return names;
}

// Returns the line right after the heading, or an empty string when the heading is missing or is
// the last line.
QString fixCommand(const QString& err) {
    const QStringList lines = err.split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(QStringLiteral("Format them with:"));
    return at >= 0 && at + 1 < lines.size() ? lines[at + 1].trimmed() : QString();
}

TEST(FormatCheck, NamesExactlyTheChangedFilesThatDriftAndItsFixMakesThemPass) {
    const std::vector<Case> cases = {
        {"a formatted file in the last commit",
         [](Repository& repo) {
             // The base is the commit before the last, so only b.cpp is counted although a.cpp
             // exists too.
             repo.write("a.cpp", kFormatted);
             repo.commit("one");
             repo.write("b.cpp", kFormatted);
             repo.commit("two");
         },
         {},
         {},
         "(1 checked)"},
        {"a drifting file in the last commit",
         [](Repository& repo) {
             repo.write("a.cpp", kFormatted);
             repo.commit("one");
             repo.write("b.h", kDrifting);
             repo.commit("two");
         },
         {},
         {"b.h"}},
        {"a drifting file older than the base is left alone",
         [](Repository& repo) {
             // The drift of old.cpp is already in the base commit. A count of 1 shows that the
             // file was not even looked at.
             repo.write("old.cpp", kDrifting);
             repo.commit("one");
             repo.write("new.cpp", kFormatted);
             repo.commit("two");
         },
         {},
         {},
         "(1 checked)"},
        {"a drifting file changed but not committed, and a new one not added",
         [](Repository& repo) {
             // Here a.cpp is clean in both commits and drifts only in the working tree, and c.cpp
             // is unknown to git. Both must be named, while the committed b.cpp is formatted and
             // must not be.
             repo.write("a.cpp", kFormatted);
             repo.commit("one");
             repo.write("b.cpp", kFormatted);
             repo.commit("two");
             repo.write("a.cpp", kDrifting);
             repo.write("c.cpp", kDrifting);
         },
         {},
         {"a.cpp", "c.cpp"}},
        {"files that are not C or C++ are not checked",
         [](Repository& repo) {
             repo.write("a.cpp", kFormatted);
             repo.commit("one");
             // Both files hold the drifting text, so they pass only because their extensions are
             // left out.
             repo.write("notes.txt", kDrifting);
             repo.write("hardware.inc", kDrifting);
             repo.commit("two");
         },
         {},
         {},
         "(0 checked)"},
        {"every commit not on the upstream branch counts",
         [](Repository& repo) {
             // The drift sits in the middle commit. A check of the last commit alone would see
             // just c.cpp and pass.
             repo.write("a.cpp", kFormatted);
             repo.commit("one");
             repo.trackNewBranch("upstream");
             repo.write("b.cpp", kDrifting);
             repo.commit("two");
             repo.write("c.cpp", kFormatted);
             repo.commit("three");
         },
         {},
         {"b.cpp"}},
        {"with nothing beyond the upstream branch the last commit counts",
         [](Repository& repo) {
             repo.write("a.cpp", kFormatted);
             repo.commit("one");
             repo.write("b.cpp", kDrifting);
             repo.commit("two");
             // The upstream is made at the last commit, which leaves nothing ahead of it. The
             // check must then fall back to that commit instead of passing with nothing to do.
             repo.trackNewBranch("upstream");
         },
         {},
         {"b.cpp"}},
        {"a base given counts every commit since it",
         [](Repository& repo) {
             repo.write("a.cpp", kFormatted);
             repo.commit("one");
             repo.write("b.cpp", kDrifting);
             repo.commit("two");
             repo.write("c.cpp", kFormatted);
             repo.commit("three");
         },
         {"HEAD~2"},
         {"b.cpp"}},
        {"the first commit has no base: nothing is checked",
         [](Repository& repo) {
             // The file drifts on purpose: the pass comes from the missing base, not from its
             // format.
             repo.write("a.cpp", kDrifting);
             repo.commit("one");
         },
         {},
         {},
         "nothing checked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a repository of its own, so no history leaks into the next.
        Repository repo;
        ASSERT_TRUE(repo.valid());
        c.history(repo);
        const ScriptRun first = repo.check(c.args);
        if (c.drifting.isEmpty()) {
            EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
            EXPECT_TRUE(first.out.contains(QLatin1String(c.passLine))) << first.out.toStdString();
            // A passing check suggests no fix, so the rest applies to drifting cases only.
            continue;
        }
        EXPECT_EQ(first.exitCode, 1) << first.out.toStdString();
        EXPECT_EQ(namedFiles(first.err), c.drifting) << first.err.toStdString();
        const QString fix = fixCommand(first.err);
        // An empty command would run in bash with success and hide the missing suggestion until
        // the second check.
        ASSERT_FALSE(fix.isEmpty()) << first.err.toStdString();
        EXPECT_EQ(repo.shell(fix).exitCode, 0) << fix.toStdString();
        // The fix is not committed first, so this pass also relies on the check reading the files
        // in the working tree.
        const ScriptRun fixed = repo.check(c.args);
        EXPECT_EQ(fixed.exitCode, 0) << fixed.err.toStdString();
    }
}

TEST(FormatCheck, ABaseThatIsNoCommitIsAnError) {
    Repository repo;
    ASSERT_TRUE(repo.valid());
    repo.write("a.cpp", kFormatted);
    repo.commit("one");
    // The file is formatted, so the failure can only come from the unknown base, which the message
    // must name.
    const ScriptRun run = repo.check({QStringLiteral("no-such-branch")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no-such-branch"))) << run.err.toStdString();
}

}  // namespace
}  // namespace talvik::scripts
