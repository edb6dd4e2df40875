#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace morvelle::platform {

// The window server's space functions, each of which may be missing. Callers look a function
// up (has()) before every use, as they would a symbol, and behave as the lookup says.
// Linux (X11): only the connection, the active space and its type exist; the rest is missing.
class WindowSpaces {
public:
    enum class Function {
        MainConnectionID,
        GetActiveSpace,
        SpaceGetType,
        SpaceCreate,
        SpaceSetAbsoluteLevel,
        ShowSpaces,
        MoveWindowsToManagedSpace,
        HideSpaces,
        SpaceDestroy,
    };

    virtual ~WindowSpaces() = default;
    virtual bool has(Function f) const = 0;

    virtual std::uint64_t mainConnectionID() = 0;
    virtual std::uint64_t activeSpace(std::uint64_t connection) = 0;
    virtual std::int32_t spaceType(std::uint64_t connection, std::uint64_t space) = 0;
    virtual std::uint64_t spaceCreate(std::uint64_t connection) = 0;
    virtual void setAbsoluteLevel(std::uint64_t connection, std::uint64_t space, std::int32_t level) = 0;
    virtual void showSpaces(std::uint64_t connection, std::uint64_t space) = 0;
    virtual void moveWindowsToManagedSpace(std::uint64_t connection, long windowNumber, std::uint64_t space) = 0;
    virtual void hideSpaces(std::uint64_t connection, std::uint64_t space) = 0;
    virtual void spaceDestroy(std::uint64_t connection, std::uint64_t space) = 0;

    static WindowSpaces& shared();
    static void setShared(WindowSpaces* spaces);
};

// X11: the current desktop (_NET_CURRENT_DESKTOP) stands for the active space, as its index
// plus one (0 stays "none"), of type 0. X11 has no private spaces: creating, showing, moving
// and destroying are missing, so the panel relies on its own "every desktop, above" state.
class X11WindowSpaces final : public WindowSpaces {
public:
    bool has(Function f) const override;
    std::uint64_t mainConnectionID() override { return 1; }
    std::uint64_t activeSpace(std::uint64_t connection) override;
    std::int32_t spaceType(std::uint64_t, std::uint64_t) override { return 0; }
    std::uint64_t spaceCreate(std::uint64_t) override { return 0; }
    void setAbsoluteLevel(std::uint64_t, std::uint64_t, std::int32_t) override {}
    void showSpaces(std::uint64_t, std::uint64_t) override {}
    void moveWindowsToManagedSpace(std::uint64_t, long, std::uint64_t) override {}
    void hideSpaces(std::uint64_t, std::uint64_t) override {}
    void spaceDestroy(std::uint64_t, std::uint64_t) override {}
};

}  // namespace morvelle::platform
