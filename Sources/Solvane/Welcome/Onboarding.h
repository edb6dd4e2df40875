#pragma once

#include "Foundation/Clock.h"

#include <QString>

// The texts that teach the user's AI where and how to write the daily brief, and the welcome
// brief written on the first launch. The seven texts are embedded byte for byte.
namespace morvelle::Onboarding {

const QString& morningPrefix();
const QString& morningSuffix();
const QString& eveningPrefix();
const QString& eveningSuffix();
const QString& deliveryPrefix();
const QString& deliverySuffix();
const QString& welcomeBrief();

// Prefix + folderPath + suffix. The path goes in as the file system spells it: no quoting, no
// encoding, no trailing slash (every suffix starts with "/").
QString morningTaskPrompt(const QString& folderPath);
QString eveningTaskPrompt(const QString& folderPath);
QString deliveryBlock(const QString& folderPath);

// Once per installation ("didWriteWelcomeBrief", set before anything is written): today's
// "yyyy-MM-dd.md" in the briefings folder, never replacing an entry of that name. Silent.
void writeWelcomeBriefIfNeeded();
// The same with "today" taken from the given clock.
void writeWelcomeBriefIfNeeded(const Clock& clock);

}  // namespace morvelle::Onboarding
