#pragma once
// "Manutenção de Listas Personalizada": picks one of the module's saved menu
// lists (standard lists included) to be loaded or deleted by the caller.
// "Confirmar" ends with modal result 1, "Cancelar" with 3; the caller reads
// Lista() right after the modal call.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

class QLabel;
class QPushButton;
class QTableView;

class TfrmManutencaoListas : public ui::Dialog {
    Q_OBJECT
public:
    // No list selected (an empty grid): below every real code, so it never
    // names the standard list 0.
    static constexpr int NenhumaSelecionada = -2;

    explicit TfrmManutencaoListas(QWidget* parent = nullptr);
    ~TfrmManutencaoListas() override;

    QString Modulo;            // "A" or "P"; set before showing
    // The smallest code "Confirmar" accepts: -1 to load (standard lists
    // too), 1 to delete (never a standard list); set before showing.
    int MenorCodigo = -1;
    QString MensagemRecusa;    // what "Confirmar" says below it

    db::Transaction Transacao;
    db::Query qryListas;       // "SELECT * FROM LISTAS WHERE LIS_MOD__ = :MODULO ORDER BY LIS_DES__"
    db::QueryModel dtsListas;

    QLabel* lblOperacao = nullptr;
    QTableView* grdListas = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The chosen list's LIS_COD__, NenhumaSelecionada with none.
    int Lista() const;

    void FormShow();
    void btnConfirmarClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_lista = NenhumaSelecionada;
};

extern TfrmManutencaoListas* frmManutencaoListas;
