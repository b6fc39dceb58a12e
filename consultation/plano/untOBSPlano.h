#pragma once
// "Observações para o Plano Atual": the text printed with a plan, edited for
// the window named by Origem ("C" the consultation, "I" the food-intake
// inquiry). The dialog never touches the database: it copies the caller's
// hidden memo txtObsPlano in when shown and back on "Confirmar"; the caller
// stores it with its own "Confirmar".
//
// A caller is the window whose objectName is "frmConsultas" ("C") or
// "frmInquerito" ("I"), with a ui::Memo child "txtObsPlano" and
// Q_INVOKABLE bool EmEdicao() const (the memo is editable exactly then).

#include "platform/ui/Windows.h"

class QPushButton;

namespace ui {
class UpperMemo;
class Memo;
}

class TfrmOBSPlano : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmOBSPlano(QWidget* parent = nullptr);
    ~TfrmOBSPlano() override;

    QString Origem; // "C" or "I"; any other value: an empty memo, nothing written back

    ui::UpperMemo* txtObs = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void FormShow();
    void btnConfirmarClick();
    void btnCancelarClick();

    // The open window of an origin ("C", "I") and its memo; nullptr when
    // there is none.
    static QWidget* Chamador(const QString& origem);
    static ui::Memo* MemoDoChamador(const QString& origem);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmOBSPlano* frmOBSPlano;
