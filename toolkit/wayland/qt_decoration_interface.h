// The interface through which Qt's Wayland platform asks a plugin for window decorations, as
// Qt 6.4 declares it (QtWaylandClient's QWaylandAbstractDecoration and QWaylandDecorationPlugin,
// implemented in libQt6WaylandClient). Debian 12 ships no headers for it, so the declarations the
// plugin needs are repeated here, in the same order; the build takes them only on Qt 6.4, the
// version they were taken from (a newer Qt builds against its own private headers).
#pragma once

#include <QEventPoint>
#include <QMargins>
#include <QObject>
#include <QPointF>
#include <QWindow>
#include <QtWaylandClient/qtwaylandclientglobal.h>

class QPaintDevice;

// NOLINTBEGIN: declarations of Qt's own names, kept exactly as Qt spells them.
QT_BEGIN_NAMESPACE
namespace QtWaylandClient {

class QWaylandWindow;
class QWaylandInputDevice;
class QWaylandAbstractDecorationPrivate;

class Q_WAYLANDCLIENT_EXPORT QWaylandAbstractDecoration : public QObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(QWaylandAbstractDecoration)
public:
    enum MarginsType { Full, ShadowsExcluded, ShadowsOnly };

    QWaylandAbstractDecoration();
    ~QWaylandAbstractDecoration() override;

    void setWaylandWindow(QWaylandWindow* window);
    QWaylandWindow* waylandWindow() const;

    void update();
    bool isDirty() const;

    virtual QMargins margins(MarginsType marginsType = Full) const = 0;

    QWindow* window() const;
    const QImage& contentImage();

    virtual bool handleMouse(QWaylandInputDevice* inputDevice, const QPointF& local,
        const QPointF& global, Qt::MouseButtons b, Qt::KeyboardModifiers mods)
        = 0;
    virtual bool handleTouch(QWaylandInputDevice* inputDevice, const QPointF& local,
        const QPointF& global, QEventPoint::State state, Qt::KeyboardModifiers mods)
        = 0;

protected:
    virtual void paint(QPaintDevice* device) = 0;

    void setMouseButtons(Qt::MouseButtons mb);

    void startResize(QWaylandInputDevice* inputDevice, Qt::Edges edges, Qt::MouseButtons buttons);
    void startMove(QWaylandInputDevice* inputDevice, Qt::MouseButtons buttons);
    void showWindowMenu(QWaylandInputDevice* inputDevice);

    bool isLeftClicked(Qt::MouseButtons newMouseButtonState);
    bool isRightClicked(Qt::MouseButtons newMouseButtonState);
    bool isLeftReleased(Qt::MouseButtons newMouseButtonState);
};

#define QWaylandDecorationFactoryInterface_iid                                                     \
    "org.qt-project.Qt.WaylandClient.QWaylandDecorationFactoryInterface.5.4"

class Q_WAYLANDCLIENT_EXPORT QWaylandDecorationPlugin : public QObject
{
    Q_OBJECT
public:
    explicit QWaylandDecorationPlugin(QObject* parent = nullptr);
    ~QWaylandDecorationPlugin() override;

    virtual QWaylandAbstractDecoration* create(const QString& key, const QStringList& paramList)
        = 0;
};

} // namespace QtWaylandClient
QT_END_NAMESPACE
// NOLINTEND
