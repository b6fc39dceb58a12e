#pragma once
// "Montagem de Planos ": the plan-template editor, opened from the settings
// window. A template is started, altered in its header or deleted in the
// plan wizard (TfrmAssistenteMontaPlano); here its portions are built with
// the group panels, the meal list and the increment of the portions window,
// and shown in the plan tab's grouped grid and macronutrient chart.
//
// Every change of one template (the wizard's header insert or update, the
// portions) runs in the window's own transaction Transacao until
// "Confirmar" (commit) or "Cancelar" (rollback); a transaction still open
// when the window is freed is rolled back.

#include "platform/db/Database.h"
#include "platform/ui/GroupedGrid.h"
#include "platform/ui/Windows.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace plano {
class GraficoPlano;
class IncrementoPorcoes;
class PainelGrupos;
}
namespace ui {
class Memo;
class PickList;
}

class TfrmMontaPlano : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmMontaPlano(QWidget* parent = nullptr);
    ~TfrmMontaPlano() override;

    // The settings row the editor names meals and groups from: the settings
    // window, its opener, gives its own query here while it exists; with
    // none the session's (sessao->qryConfig).
    static const db::Query* ConfiguracoesDoChamador;

    // ---- Data: all in Transacao
    db::Transaction Transacao;
    db::Query datRegistro;   // the PLANOS row shown (:PLA_COD__), type and list as texts
    db::Query datPlano;      // its PLANOS_ITENS rows under the plan view's names
    db::Query qryTotais;     // the template's totals (:PLANO)
    db::Query qryAuxiliar;   // adding and removing portions
    ui::GroupedModel dtsPlano;

    int GrupoAtual = 0;      // code of the last group pressed (1..8, 11..18)

    bool EmEdicao() const { return m_editando; }
    // The code in txtCodPlano; 0 when it is not a number.
    int CodigoMostrado() const;

    // ---- Operations
    void FormCreate();
    // Reopens datRegistro for a template, then its rows and the chart.
    void AbreRegistro(int Codigo);
    void Selecionar();
    void AtualizaDados();
    void ReabrePlano();
    // The wizard's "Confirmar": the template shown is being edited.
    void IniciaEdicao();

    // ---- Handlers
    void btnNovoClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnFecharClick();
    void AdicionaPorcao(int tag);
    void RemovePorcao(int tag);
    void grdGradeClick(const QString& refeicao);

    // ---- Controls
    QLineEdit* txtCodPlano = nullptr;
    QLineEdit* txtDesPlano = nullptr;
    QLineEdit* txtTipo = nullptr;      // "ADULTO" or "PEDIATRICO"
    QLineEdit* txtGrupo = nullptr;
    QLineEdit* txtCardapio = nullptr;
    ui::Memo* txtObsPlano = nullptr;   // hidden: the template's observation
    ui::PickList* txtRefeicao = nullptr;
    plano::IncrementoPorcoes* txtIncremento = nullptr;
    plano::PainelGrupos* Grupos = nullptr;
    ui::GroupedGrid* grdGrade = nullptr;
    plano::GraficoPlano* GraficoPlano = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    void MontaTela();
    void MudaEstado(bool Editando);
    void FimEdicao();
    bool Pediatrico() const;
    bool m_editando = false;
};

extern TfrmMontaPlano* frmMontaPlano;
