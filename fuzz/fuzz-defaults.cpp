// The user-defaults file (defaults.json) as the program reads it: the file defaults at start, every
// setting through its typed reader, the look the theme store derives from them and the briefings
// folder. Besides "no crash, no hang" it checks that nothing readable is lost: a whole file is held
// as it is and a broken one for every member that still reads (what is salvaged of a whole file is
// all of it), a broken file is kept before the first write, and a write keeps every value held, so
// the next start reads them back unchanged.
//
// Input: the file.
#include "FuzzSupport.h"

#include "Foundation/Json.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/Defaults/JsonFileUserDefaults.h"
#include "PlatformCore/Defaults/Settings.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Solvane/ViewModel/ThemeStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

using namespace morvelle;
using fuzz::check;

// Every setting through its typed reader, and what is made of them.
void readEverything(platform::UserDefaults& defaults) {
    (void)settings::briefingsFolderPath.read(defaults);
    (void)settings::notchTheme.read(defaults);
    for (const NotchTheme theme : allNotchThemes) (void)ThemeStore::storedTranslucency(theme, defaults);
    (void)settings::customTopHex.read(defaults);
    (void)settings::customBottomHex.read(defaults);
    (void)settings::customStrength.read(defaults);
    (void)settings::glassTint.read(defaults);
    (void)settings::quickCaptureEnabled.read(defaults);
    (void)settings::calendarTodosEnabled.read(defaults);
    (void)settings::todoCalendarIDs.read(defaults);
    (void)settings::pinnedSpaceLevel.read(defaults);
    (void)settings::calendarVdirRoot.read(defaults);
    (void)settings::calendarVdirDefault.read(defaults);
    (void)settings::didCompleteOnboarding.read(defaults);
    (void)settings::didWriteWelcomeBrief.read(defaults);
    (void)settings::didAttemptLoginItemRegistration.read(defaults);

    const ThemeStore theme(defaults);
    (void)theme.baseOpacity();
    (void)theme.washStrength();
    if (const auto stops = theme.washStops())
        for (const GradientStop& stop : *stops) check(stop.color.isValid(), "a wash colour is a colour");

    platform::UserDefaults::setStandard(&defaults);
    const QString folder = FolderBriefingProvider::currentDirectory();
    platform::UserDefaults::setStandard(nullptr);
    check(folder.startsWith(u'/'), "the briefings folder is an absolute path");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Stage& stage = fuzz::Stage::get();
    stage.reset();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = stage.folder() + QStringLiteral("/morvelle/defaults.json");
    stage.writeOutside(path, bytes);

    const std::optional<QJsonObject> whole = json::parseObject(bytes);
    const std::optional<QJsonObject> salvaged = json::salvageObject(bytes);
    if (whole) check(salvaged == whole, "what is salvaged of a whole file is all of it");

    platform::JsonFileUserDefaults defaults(path);
    readEverything(defaults);
    // What the program holds: the file, or what could be salvaged of it.
    const std::optional<QJsonObject> held = whole ? whole : salvaged;
    if (held) check(QJsonObject::fromVariantMap(defaults.stored()) == *held, "every member that reads is held");

    // A setting written: the next start finds it, and every value held besides; a file that did
    // not read whole is kept as it was, once, before the first write.
    settings::didCompleteOnboarding.write(true, defaults);
    if (!whole)
        check(test::readFile(platform::files::backupPath(path)) == bytes, "a broken file is kept before a write");
    platform::JsonFileUserDefaults next(path);
    check(settings::didCompleteOnboarding.stored(next) == true, "a written setting is read back");
    check(next.stored() == defaults.stored(), "a write keeps every value held");
    readEverything(next);
    return 0;
}
