#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace morvelle::platform {

// Keeps one running instance per user, the newest winning.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // Makes this process the running instance: an older one is asked to quit and given up to
    // `timeout` seconds to finish its queued work; one still running then is terminated, but
    // only a process of this user running this same program.
    virtual void claim(double timeout) = 0;
    // Run (on the main thread) when a newer instance asks this one to quit.
    std::function<void()> onQuitRequested;
};

// The session bus name "quenlo.morvelle" with a Quit method at /quenlo/morvelle.
class DBusSingleInstance final : public QObject, public SingleInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "quenlo.morvelle.Instance")
public:
    static constexpr const char* kService = "quenlo.morvelle";
    static constexpr const char* kPath = "/quenlo/morvelle";

    explicit DBusSingleInstance(QObject* parent = nullptr);
    void claim(double timeout) override;

    // Whether pid is a process of this user running this same executable.
    static bool isSameProgram(qint64 pid);

public slots:
    Q_SCRIPTABLE void Quit();
};

}  // namespace morvelle::platform
