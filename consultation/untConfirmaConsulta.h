#pragma once
// "Finalizar Consulta": the end of every confirmed consultation. From here
// the professional records the payment (TfrmFinanceiro) or goes back to the
// consultation window. The consultation window sets ConsultaAtual (the key
// of the consultation just confirmed, as text) before showing it.

#include "platform/ui/Windows.h"

#include <QString>

class QPushButton;

class TfrmConfirmaConsulta : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmConfirmaConsulta(QWidget* parent = nullptr);
    ~TfrmConfirmaConsulta() override;

    QString ConsultaAtual; // CON_COD__ of the consultation just confirmed

    // ---- Controls
    QPushButton* btnIncluirFinanceiro = nullptr; // "Incluir Financeiro"
    QPushButton* btnRetornar = nullptr;          // "Retornar"

    // ---- Handlers
    void btnIncluirFinanceiroClick();
    void btnRetornarClick();

    // ConsultaAtual as a whole number; 0 for any text that is not one.
    int Consulta() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern TfrmConfirmaConsulta* frmConfirmaConsulta;
