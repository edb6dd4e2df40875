/*
 * Finds an application by looking for its known desktop entry names in the XDG application
 * folders, and opens it by running the entry's Exec line. The location that applicationLocation()
 * returns is the path of the entry file, not of a program, and openApplication() expects just
 * that. It reads the file, takes the Exec value with execOfDesktopEntry(), splits it with
 * parseExec() and starts the result detached. A step that yields nothing ends the attempt without
 * a report.
 */
#include "Platform/Media/DesktopApplicationLauncher.h"

#include "Foundation/Text.h"
#include "Platform/Media/MprisNames.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace morvelle::platform {

namespace {

// The user's data folder comes first, so an entry there wins over a system one. Relative folders
// in XDG_DATA_DIRS are skipped, and cleaning the path removes a trailing slash: /usr/share/ gives
// /usr/share/applications.
QStringList applicationFolders() {
    QStringList folders{xdg::dataHome() + QStringLiteral("/applications")};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) folders << QDir::cleanPath(dir) + QStringLiteral("/applications");
    return folders;
}

// Checked against the file's size before it is read, so a huge file is not loaded into memory.
constexpr qint64 maxDesktopEntryBytes = 256 * 1024;

}  // namespace

QStringList DesktopApplicationLauncher::desktopEntryNames(const QString& bundleIdentifier) {
    if (bundleIdentifier == MprisNames::spotifyBundle)
        return {QStringLiteral("spotify.desktop"), QStringLiteral("com.spotify.Client.desktop"),
                QStringLiteral("spotify_spotify.desktop")};
    // An unknown identifier has no names, which applicationLocation() reports as not installed.
    return {};
}

std::optional<QString> DesktopApplicationLauncher::applicationLocation(const QString& bundleIdentifier) const {
    const QStringList names = desktopEntryNames(bundleIdentifier);
    if (names.isEmpty()) return std::nullopt;
    for (const QString& folder : applicationFolders()) {
        // Folders take precedence over names: the last name in the user's folder is chosen before
        // the first name in a system folder.
        for (const QString& name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            if (QFileInfo(path).isFile()) return path;
        }
    }
    return std::nullopt;
}

// The window manager decides about focus on X11; starting the entry is all an application can do.
void DesktopApplicationLauncher::openApplication(const QString& location, bool) {
    if (QFileInfo(location).size() > maxDesktopEntryBytes) return;
    const std::optional<QByteArray> bytes = files::readAll(location);
    if (!bytes) return;
    const std::optional<QString> exec = execOfDesktopEntry(QString::fromUtf8(*bytes));
    if (!exec) return;
    std::optional<QStringList> command = parseExec(*exec);
    if (!command || command->isEmpty()) return;
    const QString program = command->takeFirst();
    // The arguments go over as a list with no shell between, so characters in them are not
    // interpreted again.
    QProcess::startDetached(program, *command);
}

// Returns the first Exec value of the [Desktop Entry] group with the string escapes resolved but
// the quoting intact for parseExec(). Exec lines in other groups, such as those of additional
// actions, are passed over.
std::optional<QString> DesktopApplicationLauncher::execOfDesktopEntry(const QString& text) {
    bool inEntry = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        // Only ASCII blanks go, as the desktop's own reader has it.
        const QString line = text::trimmedAsciiWhitespace(raw).toString();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The whole key must match, so TryExec is not mistaken for Exec.
        if (equals < 0 || text::trimmedAsciiWhitespace(QStringView(line).left(equals)) != u"Exec") continue;
        // Exec is a string value: the general escapes apply before the argument quoting.
        const QString value = text::trimmedAsciiWhitespace(QStringView(line).mid(equals + 1)).toString();
        // A line break escape rejects the entry. An unknown escape keeps its backslash, because it
        // may belong to the quoting: \" passes through here and parseExec() turns it into a plain
        // quote inside a quoted argument.
        QString out;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
                const QChar next = value.at(++i);
                if (next == QLatin1Char('s'))
                    out += QLatin1Char(' ');
                else if (next == QLatin1Char('t'))
                    out += QLatin1Char('\t');
                else if (next == QLatin1Char('n') || next == QLatin1Char('r'))
                    return std::nullopt;
                else if (next == QLatin1Char('\\'))
                    out += QLatin1Char('\\');
                else
                    out += QLatin1Char('\\') + QString(next);
                continue;
            }
            out += value.at(i);
        }
        return out;
    }
    return std::nullopt;
}

// Splits at blanks outside quotes and drops the field codes. "spotify %U" gives the single
// argument spotify, while "--uri=%U" leaves "--uri=". An empty line gives an empty list, which
// openApplication() checks for before taking the program.
std::optional<QStringList> DesktopApplicationLauncher::parseExec(const QString& exec) {
    QStringList arguments;
    QString current;
    bool hasArgument = false;  // a field code alone makes no argument; quotes make one, even empty
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                if (i + 1 >= exec.size()) return std::nullopt;
                const QChar next = exec.at(++i);
                // Inside quotes a backslash may stand only before these four characters; anything
                // else makes the line malformed.
                if (!QStringLiteral("\"`$\\").contains(next)) return std::nullopt;
                current += next;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (hasArgument) arguments << current;
            current.clear();
            hasArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            // Set at the opening quote, so that "" counts as an argument although no character is
            // added.
            hasArgument = true;
        } else if (c == QLatin1Char('%')) {
            if (i + 1 >= exec.size()) return std::nullopt;
            // A "%" always takes the next character with it: "%%" stands for one percent sign, a
            // known code adds nothing, and an unknown one rejects the line.
            const QChar code = exec.at(++i);
            if (code == QLatin1Char('%')) {
                current += code;
                hasArgument = true;
            } else if (!QStringLiteral("fFuUdDnNickvm").contains(code)) {
                // We pass no files or URLs, and the icon, name and location are optional.
                return std::nullopt;
            }
        } else {
            current += c;
            hasArgument = true;
        }
    }
    // A quote left open makes the line malformed, so no partial command is started.
    if (quoted) return std::nullopt;
    if (hasArgument) arguments << current;
    return arguments;
}

}  // namespace morvelle::platform
