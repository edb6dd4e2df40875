#pragma once

#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "MorvelleCore/Todos/TodoListModel.h"
#include "MorvelleCore/Todos/TodoStore.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The briefing core knows nothing of QML; its types reach the views under their own names here.
namespace morvelle::qmltypes {

struct TodoStoreForeign {
    Q_GADGET
    QML_FOREIGN(morvelle::TodoStore)
    QML_NAMED_ELEMENT(TodoStore)
    QML_UNCREATABLE("Opened by the notch view model.")
};

struct TodoListModelForeign {
    Q_GADGET
    QML_FOREIGN(morvelle::TodoListModel)
    QML_NAMED_ELEMENT(TodoListModel)
    QML_UNCREATABLE("Made with the panel's environment.")
};

struct ItemFlagStoreForeign {
    Q_GADGET
    QML_FOREIGN(morvelle::ItemFlagStore)
    QML_NAMED_ELEMENT(ItemFlagStore)
    QML_UNCREATABLE("Opened by the notch view model.")
};

}  // namespace morvelle::qmltypes
