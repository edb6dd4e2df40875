#include "Solvane/Welcome/Onboarding.h"
#include "PlatformCore/Defaults/Settings.h"

#include "MorvelleCore/Briefs/FolderBriefingProvider.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "PlatformCore/FileSystem/Files.h"

#include <QFile>

namespace morvelle::Onboarding {

namespace {

// The texts live in Texts/*.txt, embedded as resources so no editor or checkout can re-wrap them
// or add a final newline.
QString embedded(const char* name) {
    QFile file(QStringLiteral(":/onboarding/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

struct Texts {
    QString morningPrefix, morningSuffix, eveningPrefix, eveningSuffix, deliveryPrefix, deliverySuffix, welcomeBrief;
};

const Texts& texts() {
    static const Texts loaded{embedded("morningPrefix.txt"),  embedded("morningSuffix.txt"),
                              embedded("eveningPrefix.txt"),  embedded("eveningSuffix.txt"),
                              embedded("deliveryPrefix.txt"), embedded("deliverySuffix.txt"),
                              embedded("welcomeBrief.txt")};
    return loaded;
}

}  // namespace

const QString& morningPrefix() {
    return texts().morningPrefix;
}
const QString& morningSuffix() {
    return texts().morningSuffix;
}
const QString& eveningPrefix() {
    return texts().eveningPrefix;
}
const QString& eveningSuffix() {
    return texts().eveningSuffix;
}
const QString& deliveryPrefix() {
    return texts().deliveryPrefix;
}
const QString& deliverySuffix() {
    return texts().deliverySuffix;
}
const QString& welcomeBrief() {
    return texts().welcomeBrief;
}

QString morningTaskPrompt(const QString& folderPath) {
    return morningPrefix() + folderPath + morningSuffix();
}
QString eveningTaskPrompt(const QString& folderPath) {
    return eveningPrefix() + folderPath + eveningSuffix();
}
QString deliveryBlock(const QString& folderPath) {
    return deliveryPrefix() + folderPath + deliverySuffix();
}

void writeWelcomeBriefIfNeeded() {
    writeWelcomeBriefIfNeeded(Runtime::shared());
}

void writeWelcomeBriefIfNeeded(const Clock& clock) {
    if (settings::didWriteWelcomeBrief.read()) return;
    // Set first: a failed attempt is not repeated at the next launch.
    settings::didWriteWelcomeBrief.write(true);

    const QString folder = FolderBriefingProvider::currentDirectory();
    platform::files::makeDirectories(folder);  // a failure shows as a failed write below
    const QString path = folder + u'/' + dates::dayString(clock.now()) + QStringLiteral(".md");
    // An AI may write the day's brief at any moment: publish only if the name is still free.
    platform::files::writeAtomicallyIfAbsent(path, welcomeBrief().toUtf8());
}

}  // namespace morvelle::Onboarding
