/*
 * Turns launch at login on and off by writing a desktop entry in the user's autostart folder, and
 * reads the state back from the files at every query, so no status is cached. registerApp() builds
 * its Exec value with execValue(); status() parses the deciding entry with desktopEntryKeys() and
 * takes the Exec value apart again with execArguments(). Those two escaping directions must stay
 * inverse to each other, or an entry written here would no longer be recognised as starting this
 * program.
 */
#include "Platform/Login/XdgAutostartLoginService.h"

#include "Foundation/Text.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>

// Set by the build from the install folders; these are the usual ones.
#ifndef MORVELLE_INSTALL_BINDIR
#define MORVELLE_INSTALL_BINDIR "bin"
#endif
#ifndef MORVELLE_INSTALL_DATADIR
#define MORVELLE_INSTALL_DATADIR "share"
#endif

namespace morvelle::platform {

const QString XdgAutostartLoginService::entryFileName = QStringLiteral("quenlo.morvelle.desktop");

namespace {

// Characters that oblige an Exec argument to be quoted.
bool isReserved(QChar c) {
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// Escaped with a backslash inside a quoted Exec argument.
bool escapesInQuotes(QChar c) {
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// Desktop-entry booleans as the session managers read them ("true"/"1", "false"/"0").
std::optional<bool> boolean(const QString& value) {
    // A missing or unknown value gives neither answer, so in status() only an explicit "true"
    // hides an entry and only an explicit "false" disables it.
    const QString v = value.trimmed();
    if (v == u"true" || v == u"1") return true;
    if (v == u"false" || v == u"0") return false;
    return std::nullopt;
}

QString autostartFolder(const QString& configDir) {
    return configDir + QStringLiteral("/autostart");
}

QByteArray entryFile(const QStringList& keyLines) {
    return (QStringLiteral("[Desktop Entry]\n") + keyLines.join(u'\n') + u'\n').toUtf8();
}

// The autostart folder may not exist yet, so it is created first. Both failures come back as text
// that names the path.
std::optional<LoginServiceError> writeEntry(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!files::isDirectory(folder) && !files::makeDirectories(folder)) {
        return LoginServiceError{QStringLiteral("Could not create the folder %1.").arg(folder)};
    }
    QString reason;
    if (!files::writeAtomically(path, bytes, &reason)) {
        return LoginServiceError{QStringLiteral("Could not write %1: %2").arg(path, reason)};
    }
    return std::nullopt;
}

}  // namespace

XdgAutostartLoginService::Installation XdgAutostartLoginService::Installation::ofThisProcess() {
    return {QCoreApplication::applicationFilePath(), QStringLiteral(MORVELLE_INSTALL_BINDIR),
            QStringLiteral(MORVELLE_INSTALL_DATADIR)};
}

XdgAutostartLoginService::Folders XdgAutostartLoginService::Folders::fromEnvironment() {
    return {xdg::configHome(), xdg::configDirs()};
}

XdgAutostartLoginService::XdgAutostartLoginService()
    : XdgAutostartLoginService(Installation::ofThisProcess(), std::nullopt) {}

XdgAutostartLoginService::XdgAutostartLoginService(Installation installation, std::optional<Folders> folders)
    : m_installation(std::move(installation)), m_folders(std::move(folders)) {}

XdgAutostartLoginService::Folders XdgAutostartLoginService::folders() const {
    return m_folders ? *m_folders : Folders::fromEnvironment();
}

QString XdgAutostartLoginService::userEntryPath() const {
    return autostartFolder(folders().configHome) + u'/' + entryFileName;
}

// Derives the prefix from the program's own folder. With binDir "bin" and the program in
// /opt/m/bin, chopping the four characters of "/bin" leaves /opt/m, and with dataDir "share" the
// entry is looked for in /opt/m/share/applications.
bool XdgAutostartLoginService::isInstalledProgram() const {
    const QString& program = m_installation.programPath;
    if (program.isEmpty() || !QDir::isAbsolutePath(program)) return false;
    const QString folder = QFileInfo(program).absolutePath();
    const QString binDir = QDir::cleanPath(m_installation.binDir);
    QString prefix;
    if (QDir::isAbsolutePath(binDir)) {
        if (folder != binDir) return false;
    } else {
        // The slash in the suffix makes "bin" match a whole folder name, so /opt/m/sbin does not
        // pass.
        if (!folder.endsWith(u'/' + binDir)) return false;
        prefix = folder.chopped(binDir.size() + 1);
    }
    const QString dataDir =
        QDir::isAbsolutePath(m_installation.dataDir) ? m_installation.dataDir : prefix + u'/' + m_installation.dataDir;
    return files::exists(dataDir + QStringLiteral("/applications/") + entryFileName);
}

LoginItemStatus XdgAutostartLoginService::status() const {
    const Folders f = folders();
    QStringList candidates{userEntryPath()};
    // The user's entry comes first and the system folders follow in their given order. The loop
    // below returns at the first file that exists, so this order is the precedence.
    for (const QString& dir : f.configDirs) candidates.append(autostartFolder(dir) + u'/' + entryFileName);
    for (const QString& path : candidates) {
        if (!files::exists(path)) continue;
        // The most important entry decides, even a broken one.
        const auto bytes = files::readAll(path);
        // An entry that cannot be read is treated like a malformed one and still hides those after
        // it.
        const auto keys = bytes ? desktopEntryKeys(*bytes) : std::nullopt;
        if (!keys) return LoginItemStatus::NotRegistered;
        if (boolean(keys->value(QStringLiteral("Hidden"))) == true) return LoginItemStatus::NotRegistered;
        if (boolean(keys->value(QStringLiteral("X-GNOME-Autostart-enabled"))) == false) {
            return LoginItemStatus::NotRegistered;
        }
        if (keys->value(QStringLiteral("Type")).trimmed() != u"Application") return LoginItemStatus::NotRegistered;
        return startsThisProgram(keys->value(QStringLiteral("Exec"))) ? LoginItemStatus::Enabled
                                                                      : LoginItemStatus::NotRegistered;
    }
    return LoginItemStatus::NotRegistered;
}

// Compares the program an Exec value starts with this one, first by spelling and then by the file
// behind it, so an entry that goes through a symbolic link still counts.
bool XdgAutostartLoginService::startsThisProgram(const QString& exec) const {
    const auto args = execArguments(exec);
    if (!args || args->isEmpty() || m_installation.programPath.isEmpty()) return false;
    QString program = args->first();
    // The form execValue() writes for a path holding "%".
    if ((program == u"env" || program.endsWith(QStringLiteral("/env"))) && args->size() >= 2) program = args->at(1);
    if (program == m_installation.programPath) return true;
    // A bare name is searched for on PATH, as it would be when started.
    if (!program.contains(u'/')) program = QStandardPaths::findExecutable(program);
    const QString canonical = QFileInfo(program).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, and two missing files must not
    // count as equal.
    return !canonical.isEmpty() && canonical == QFileInfo(m_installation.programPath).canonicalFilePath();
}

// Writes the whole user entry anew, which also replaces a masking Hidden=true entry left by
// unregisterApp().
std::optional<LoginServiceError> XdgAutostartLoginService::registerApp() {
    const auto exec = execValue(m_installation.programPath);
    if (!exec) {
        return LoginServiceError{QStringLiteral(
            "Morvelle cannot be started at login from this location: its path contains \"=\" or a line break.")};
    }
    return writeEntry(userEntryPath(),
                      entryFile({QStringLiteral("Type=Application"), QStringLiteral("Name=Morvelle"),
                                 QStringLiteral("Exec=") + *exec, QStringLiteral("X-GNOME-Autostart-enabled=true")}));
}

std::optional<LoginServiceError> XdgAutostartLoginService::unregisterApp() {
    const QString path = userEntryPath();
    // A system entry in one folder is enough to require masking, since it would take over once the
    // user's entry is gone.
    bool systemEntry = false;
    for (const QString& dir : folders().configDirs) {
        systemEntry = systemEntry || files::exists(autostartFolder(dir) + u'/' + entryFileName);
    }
    if (systemEntry) {
        // Removing ours would let the system entry start the program again.
        return writeEntry(path, entryFile({QStringLiteral("Type=Application"), QStringLiteral("Name=Morvelle"),
                                           QStringLiteral("Hidden=true")}));
    }
    // An entry that is already absent counts as success, so turning off twice is harmless.
    if (!files::exists(path) || files::removeFile(path)) return std::nullopt;
    // Saved at once, because building the message could change errno.
    const int reason = errno;
    return LoginServiceError{QStringLiteral("Could not remove %1: %2").arg(path, qt_error_string(reason))};
}

// Escapes in two layers: the quoting of the Exec argument first, then the string escapes of the
// file. For /opt/a$b the "$" forces quotes and gets a backslash, "/opt/a\$b", and doubling gives
// "/opt/a\\$b" in the file. A path like /opt/50%/m needs no quotes and becomes env /opt/50%%/m.
std::optional<QString> XdgAutostartLoginService::execValue(const QString& program) {
    if (program.isEmpty()) return std::nullopt;
    bool quote = false;
    for (const QChar c : program) {
        // "=" may not stand in the program's name; a control character cannot be started reliably.
        if (c == u'=' || c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
        quote = quote || isReserved(c);
    }
    QString arg;
    if (quote) {
        arg += u'"';
        for (const QChar c : program) {
            if (escapesInQuotes(c)) arg += u'\\';
            arg += c;
        }
        arg += u'"';
    } else {
        arg = program;
    }
    // GLib looks for the program under its unexpanded name but starts the expanded one, so no
    // spelling of a path with "%" works as the program itself; as an argument of env, "%%" does.
    if (arg.contains(u'%')) arg = QStringLiteral("env ") + arg.replace(u'%', QStringLiteral("%%"));
    // The string escapes of the entry file apply before the quoting, so every backslash doubles.
    arg.replace(u'\\', QStringLiteral("\\\\"));
    return arg;
}

// Undoes the layers of execValue() in reverse order: the first loop resolves the string escapes
// over the whole value, the second splits the result into arguments and removes the quoting.
// "/opt/a\\$b" from the file becomes "/opt/a\$b" after the first loop and the single argument
// /opt/a$b after the second.
std::optional<QStringList> XdgAutostartLoginService::execArguments(const QString& value) {
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            line += value[i];
            continue;
        }
        // Steps on to the escaped character; a backslash at the very end has none, so the value is
        // malformed.
        if (++i == value.size()) return std::nullopt;
        switch (value[i].unicode()) {
            case 's':
                line += u' ';
                break;
            case 'n':
                line += u'\n';
                break;
            case 't':
                line += u'\t';
                break;
            case 'r':
                line += u'\r';
                break;
            case '\\':
                line += u'\\';
                break;
            default:
                return std::nullopt;
        }
    }
    QStringList args;
    QString current;
    // Kept apart from the text in current, so that a pair of quotes with nothing between them
    // still makes an empty argument.
    bool inToken = false;
    bool inQuotes = false;
    const auto finish = [&] {
        // Only "%%" is folded here. A field code such as %U stays in the list as it is written,
        // which does not matter to startsThisProgram(), as it looks at no more than the first two
        // arguments.
        current.replace(QStringLiteral("%%"), QStringLiteral("%"));
        args.append(current);
        current.clear();
        inToken = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == u'"') {
                // The closing quote does not end the argument; text that follows directly is
                // joined to it until a space comes.
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < line.size() && escapesInQuotes(line[i + 1])) {
                current += line[++i];
            } else {
                current += c;
            }
        } else if (c == u' ') {
            if (inToken) finish();
        } else if (c == u'"') {
            inQuotes = inToken = true;
        } else if (isReserved(c)) {
            // Outside quotes only the space separates arguments. A tab, a lone backslash or a
            // shell character there makes the whole value malformed.
            return std::nullopt;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inQuotes) return std::nullopt;
    if (inToken) finish();
    // An empty or blank value gives an empty list rather than an absent one, so callers must check
    // for both.
    return args;
}

std::optional<QHash<QString, QString>> XdgAutostartLoginService::desktopEntryKeys(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Invalid UTF-8 rejects the whole file, so no key is taken from damaged text.
    if (decoder.hasError()) return std::nullopt;
    QHash<QString, QString> keys;
    bool seenGroup = false;
    bool inEntryGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        // Only ASCII blanks go, as the session's reader (GLib) has it: a program's name may end in
        // another space.
        line = text::trimmedAsciiWhitespace(line);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) return std::nullopt;
            const QStringView group = line.sliced(1, line.size() - 2);
            // Only the first group has to be [Desktop Entry]; others may follow it.
            if (!seenGroup && group != u"Desktop Entry") return std::nullopt;
            seenGroup = true;
            inEntryGroup = group == u"Desktop Entry";
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Covers a line with no "=", one that starts with it, and a key that stands before the
        // first group.
        if (!seenGroup || eq <= 0) return std::nullopt;
        const QString key = text::trimmedAsciiWhitespace(line.first(eq)).toString();
        if (key.isEmpty()) return std::nullopt;
        // Lines of other groups are checked for form but not kept. When a key is repeated, the
        // last value wins. Only the first "=" splits the line, so a value may hold more of them.
        if (inEntryGroup) keys.insert(key, text::trimmedAsciiWhitespace(line.sliced(eq + 1)).toString());
    }
    // A file that is empty or holds only comments has no group and is no entry.
    if (!seenGroup) return std::nullopt;
    return keys;
}

}  // namespace morvelle::platform
