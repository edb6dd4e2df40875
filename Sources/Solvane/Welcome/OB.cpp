/*
 * Supplies the welcome tour's one style object to C++ and QML. create() hands the QML engine the
 * same instance that shared() returns, and tileStops() turns the gradient table into maps, as QML
 * cannot read the plain Stop struct.
 */
#include "Solvane/Welcome/OB.h"

#include <QJSEngine>
#include <QVariantMap>

namespace morvelle {

const std::array<OB::Stop, 6>& OB::tile() {
    static const std::array<Stop, 6> stops{{
        {0, QColor::fromRgbF(0.655f, 0.651f, 0.808f)},
        {0.3, QColor::fromRgbF(0.647f, 0.682f, 0.776f)},
        {0.52, QColor::fromRgbF(0.776f, 0.831f, 0.761f)},
        {0.62, QColor::fromRgbF(0.812f, 0.863f, 0.788f)},
        {0.8, QColor::fromRgbF(0.306f, 0.286f, 0.314f)},
        {1.0, QColor::fromRgbF(0.09f, 0.059f, 0.086f)},
    }};
    return stops;
}

OB& OB::shared() {
    static OB style;
    return style;
}

OB* OB::create(QQmlEngine*, QJSEngine*) {
    OB* style = &shared();
    // The object is a static, so the JavaScript engine must not garbage-collect it.
    QJSEngine::setObjectOwnership(style, QJSEngine::CppOwnership);
    return style;
}

QVariantList OB::tileStops() const {
    QVariantList list;
    for (const Stop& stop : tile())
        list.append(QVariantMap{{QStringLiteral("position"), stop.location}, {QStringLiteral("color"), stop.color}});
    return list;
}

}  // namespace morvelle
