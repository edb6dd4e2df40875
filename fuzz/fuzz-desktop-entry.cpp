// Desktop entries as the program reads them: the autostart entry that decides launch at login, and
// an application's entry whose Exec line starts it. Besides "no crash, no hang" it checks that an
// Exec value written for a program reads back as that program, through the autostart reader and
// the application launcher's reader alike, and that launch at login once registered reads as on
// whatever entry stood there before.
//
// Input: an entry file; its first line also serves as the program's path.
#include "FuzzSupport.h"

#include "Platform/Login/XdgAutostartLoginService.h"
#include "Platform/Media/DesktopApplicationLauncher.h"

#include <QStringDecoder>

namespace {

using namespace morvelle;
using fuzz::check;
using platform::DesktopApplicationLauncher;
using platform::XdgAutostartLoginService;

void readEntry(const QByteArray& bytes) {
    if (const auto keys = XdgAutostartLoginService::desktopEntryKeys(bytes))
        (void)XdgAutostartLoginService::execArguments(keys->value(QStringLiteral("Exec")));
    if (const auto exec = DesktopApplicationLauncher::execOfDesktopEntry(QString::fromUtf8(bytes)))
        (void)DesktopApplicationLauncher::parseExec(*exec);
}

// The Exec value written for a program starts that program, as both readers see it.
void checkExecValue(const QString& program) {
    const std::optional<QString> value = XdgAutostartLoginService::execValue(program);
    if (!value) return;
    const std::optional<QStringList> args = XdgAutostartLoginService::execArguments(*value);
    const bool throughEnv = args && args->size() == 2 && args->first() == u"env";
    check(args && (*args == QStringList{program} || (throughEnv && args->at(1) == program)),
          "an Exec value reads back as its program");
    // A "%%" inside quotes (the env form of a path with "%") is a field code where the rules leave
    // the result open; the two readers differ there, and only there.
    if (program.contains(u'%')) return;
    const QByteArray entry = "[Desktop Entry]\nType=Application\nExec=" + value->toUtf8() + '\n';
    const std::optional<QString> exec = DesktopApplicationLauncher::execOfDesktopEntry(QString::fromUtf8(entry));
    check(exec.has_value(), "the launcher finds the Exec line");
    check(DesktopApplicationLauncher::parseExec(*exec) == args, "both readers read an Exec value alike");
}

// Registered over whatever entry the user's autostart folder held, launch at login reads as on.
void checkRegistration(const QString& program, const QByteArray& entryBefore) {
    fuzz::Stage& stage = fuzz::Stage::get();
    const QString configHome = stage.folder() + QStringLiteral("/config");
    const XdgAutostartLoginService::Folders folders{configHome, {}};
    XdgAutostartLoginService service({program, QStringLiteral("bin"), QStringLiteral("share")}, folders);
    test::writeFile(service.userEntryPath(), entryBefore);
    (void)service.status();
    if (service.registerApp()) return;  // a path no entry can hold
    check(service.status() == platform::LoginItemStatus::Enabled, "a registered program reads as on");
    check(!service.unregisterApp(), "unregistering works");
    check(service.status() == platform::LoginItemStatus::NotRegistered, "an unregistered program reads as off");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Stage::get().reset();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    readEntry(bytes);

    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString firstLine = QString(utf8(bytes.left(bytes.indexOf('\n')))).left(512);
    const QString program = QStringLiteral("/opt/") + firstLine;
    checkExecValue(firstLine);
    checkExecValue(program);
    checkRegistration(program, bytes);
    return 0;
}
