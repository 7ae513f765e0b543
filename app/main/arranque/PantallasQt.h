#pragma once
// The windows start-up shows on the screen: the splash window, the login dialog and the main window,
// which the caller hands in as a factory (so start-up does not depend on what the main window holds).

#include "app/main/arranque/Main.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace q47::app {

class frmSplash;

class PantallasQt final : public PantallasArranque {
public:
    using FabricaPrincipal = std::function<QWidget*()>;

    explicit PantallasQt(FabricaPrincipal fabrica);
    ~PantallasQt() override;

    void MostrarSplash() override;
    void setMessage(const QString& msg) override;
    void PedirClave() override;
    void MostrarPrincipal() override;

    frmSplash* Splash() const { return splash_.get(); }
    QWidget* Principal() const { return principal_; }

private:
    FabricaPrincipal fabrica_;
    std::unique_ptr<frmSplash> splash_;
    QPointer<QWidget> principal_;
};

} // namespace q47::app
