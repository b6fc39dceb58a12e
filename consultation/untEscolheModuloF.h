#pragma once
// The choice for a female patient before the consultation opens: "Utilizar
// Módulo Normal" ("N", the consultation), "Utilizar Módulo Gestante" ("G",
// the pregnancy follow-up) or "Cancelar" ("C"). Each button writes its
// letter into the control panel's ModuloEscolhido and closes the dialog;
// the close box writes nothing.

#include "platform/ui/Windows.h"

class QPushButton;

class TfrmEscolheModuloF : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmEscolheModuloF(QWidget* parent = nullptr);
    ~TfrmEscolheModuloF() override;

    QPushButton* btnAdulto = nullptr;   // "Utilizar Módulo Normal"
    QPushButton* btnGestante = nullptr; // "Utilizar Módulo Gestante"
    QPushButton* btnFechar = nullptr;   // "Cancelar"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Responde(const QString& letra, int resultado);
};

extern TfrmEscolheModuloF* frmEscolheModuloF;
