// Offers the program's title bars to Qt's Wayland platform under the key "vilkotti".
#include "toolkit/wayland/classic_decoration.h"

namespace toolkit {

class ClassicDecorationPlugin final : public QtWaylandClient::QWaylandDecorationPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QWaylandDecorationFactoryInterface_iid FILE "decoration_plugin.json")
public:
    QtWaylandClient::QWaylandAbstractDecoration* create(
        const QString& key, const QStringList& paramList) override
    {
        Q_UNUSED(key);
        Q_UNUSED(paramList);
        return new ClassicDecoration;
    }
};

} // namespace toolkit

#include "decoration_plugin.moc"
