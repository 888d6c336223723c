/*
 * Fills a popup menu so that a chosen entry reaches the plug-in registry. Each entry's tag is kept
 * in the action's data and copied into the AssignSender that its trigger handler passes on. How
 * many numbered entries appear depends on the open plug-in objects whose file name equals the
 * current row's path.
 */
#include "vst/ui/vst_instance_menu.h"

#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QAction>
#include <QMenu>

namespace tv {
namespace {

QAction* AddInstanceItem(QMenu& menu, TPluginRegistry& registry, const QString& caption, int tag) {
    QAction* item = menu.addAction(caption);
    item->setData(tag);
    // The handler keeps a reference to the registry, so the registry must outlive the menu's
    // entries.
    QObject::connect(item, &QAction::triggered, &menu, [&registry, tag] {
        AssignSender sender;
        sender.from = AssignSender::From::InstanceMenu;
        sender.menuTag = tag;
        registry.AssignVSTInstr(sender);
    });
    return item;
}

} // namespace

void FillInstanceMenu(QMenu& menu, TPluginRegistry& registry) {
    menu.clear();
    AddInstanceItem(menu, registry, "New instance", -1)->setObjectName("NewInstance1");
    menu.addSeparator();
    const int row = registry.InstrumentRow;
    if (row < 0 || row >= registry.NumVSTInst()) return;
    const TVstRecord& record = *registry.VstInsts[size_t(row)];
    int count = 0;
    // Count and At lock the list separately; if it shrinks in between, At answers nullptr and the
    // test skips it. Three matches give tags 1 to 3.
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (const TVSTPlugin* plugin = VSTPlugins().At(i);
            plugin && plugin->FVSTFileName == record.FilePath)
            ++count;
    for (int k = 1; k <= count; ++k)
        AddInstanceItem(menu, registry,
                        QString("%1(%2)").arg(QString::fromStdString(record.Name)).arg(k), k);
}

} // namespace tv
