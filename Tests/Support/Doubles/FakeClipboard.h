#pragma once

#include "Platform/Desktop/Clipboard.h"

#include <QStringList>

namespace morvelle::platform {

// Keeps what was copied, in order.
class FakeClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { copied.append(text); }
    QString text() const override { return copied.isEmpty() ? QString() : copied.last(); }
    QStringList copied;
};

}  // namespace morvelle::platform
