/*
 * Reads and writes the desktop clipboard's text through Qt, behind a replaceable shared instance:
 * a pointer given to setShared wins, else the Qt one is made on first use.
 */
#include "Platform/Desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<Clipboard*> g_shared{nullptr};
}

Clipboard& Clipboard::shared() {
    if (Clipboard* c = g_shared.load()) return *c;
    static QtClipboard desktop;
    return desktop;
}

void Clipboard::setShared(Clipboard* clipboard) {
    g_shared.store(clipboard);
}

void QtClipboard::setText(const QString& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text, QClipboard::Clipboard);
}

QString QtClipboard::text() const {
    // With no clipboard object the answer is an empty string.
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text(QClipboard::Clipboard) : QString();
}

}  // namespace morvelle::platform
