#pragma once
// Where the plan of a new consultation comes from: "Iniciar Plano
// Personalizado" (modal result 1), the default plan (2), the plan of the last
// consultation (3) or "Cancelar" (4).

#include "platform/ui/Windows.h"

class QLabel;
class QPushButton;

class TfrmTipoPlano : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmTipoPlano(QWidget* parent = nullptr);
    ~TfrmTipoPlano() override;

    // The texts of the module (pediatric: the 1094 kcal plan) and whether
    // the patient already has a consultation whose plan can be repeated.
    void Configura(bool Pediatrico, bool TemConsultas);

    QLabel* lblTitulo = nullptr;
    QPushButton* btnPersonalizado = nullptr;
    QLabel* lblPersonalizado = nullptr;
    QPushButton* btnPadrao = nullptr;
    QLabel* lblPadrao = nullptr;
    QPushButton* btnUltimo = nullptr;
    QLabel* lblUltimo = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmTipoPlano* frmTipoPlano;
