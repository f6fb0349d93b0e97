// The drawing module of quorvane-cli: plot and report, loaded by the tool only
// when one of them runs.

#include "cli/drawing/BuiltInDrawing.h"

#include <QObject>

namespace quorvane {

class DrawingModule : public QObject, public DrawingPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuorvaneDrawingPluginIid)
    Q_INTERFACES(quorvane::DrawingPlugin)
public:
    const DrawingCommands &commands() const override { return builtInDrawingCommands(); }
};

} // namespace quorvane

#include "DrawingModule.moc"
