#pragma once
// "Montagem do Plano": the plan wizard of the template editor. It starts a
// new template (its key drawn from GEN_PLANOS_ID), or lists the templates
// to alter one's header or delete one. Its statements run in the editor's
// transaction: the header it writes is committed or undone with the
// template's portions by the editor's "Confirmar" or "Cancelar"; a deletion
// is committed at once.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TfrmMontaPlano;

namespace ui {
class Memo;
class PickList;
class UpperLineEdit;
}

class TfrmAssistenteMontaPlano : public ui::Dialog {
    Q_OBJECT
public:
    // The editor is the parent.
    explicit TfrmAssistenteMontaPlano(QWidget* parent = nullptr);
    ~TfrmAssistenteMontaPlano() override;

    db::Query qryPlanos;     // the templates, committed rows (control panel's TraBanco)
    db::QueryModel dtsPlanos;
    QString Operacao;        // "NOVO" or "ALTERAR"

    inline static const QString TextoObservacao = QStringLiteral("DIGITE AQUI AS OBSERVAÇÕES DO PLANO");

    // ---- Operations
    void CarregarGrupos();   // PLANOS_GRUPO by DESCRICAO into cboGrupo
    void AbrePlanos();
    // "ADULTO" and "PEDIÁTRICO", the first selected and its lists loaded.
    void MontaTipos();
    void cboTipoChange();
    // The LIS_COD__ of the list chosen (invalid with none).
    QVariant ListaEscolhida() const;

    // ---- Handlers
    void btnNovoClick();
    void btnAlterarClick();
    void btnFecharClick();
    void btnAlterarPlanoClick();
    void btnExcluirPlanoClick();
    void btnConfirmarClick();
    void cboGrupoF2();

    // ---- Controls
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnFechar = nullptr;
    QLabel* lblEscolha = nullptr;              // "Escolha uma das Opção Acima"
    QFrame* pnlCabecalho = nullptr;
    QLineEdit* txtCodPlano = nullptr;
    ui::UpperLineEdit* txtDesPlano = nullptr;
    ui::PickList* cboGrupo = nullptr;
    ui::PickList* cboTipo = nullptr;
    ui::PickList* cboCardapio = nullptr;       // LIS_DES__, carrying LIS_COD__
    ui::Memo* txtObsPlano = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QFrame* pnlLista = nullptr;
    QTableView* grdPlanos = nullptr;
    QPushButton* btnAlterarPlano = nullptr;
    QPushButton* btnExcluirPlano = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontaTela();
    TfrmMontaPlano* editor() const;
    db::Transaction& transacao() const;
    void MostraPainel(QFrame* painel);
    bool m_tiposMontados = false;
    bool m_planoBloqueado = false; // "Alterar Plano Selecionado" holds the template's row
};

extern TfrmAssistenteMontaPlano* frmAssistenteMontaPlano;
