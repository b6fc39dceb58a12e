// The plan tab ("  Plano Alimentar  "): the plan rows of the consultation
// and how a new consultation's plan and menu are filled, the totals chart,
// the blinking "Referências Nutricionais" button, and the bottom row's
// "Alterar" and "Excluir".

#include "consultation/untConsultas.h"

#include "app/sessao/Sessao.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/plano/GruposAlimentares.h"
#include "consultation/plano/Porcoes.h"
#include "consultation/plano/Refeicoes.h"
#include "consultation/avaliacao/untGETPlano.h"
#include "consultation/avaliacao/untGetTabelas.h"
#include "consultation/plano/untModelo.h"
#include "consultation/plano/untMontaCardapio.h"
#include "consultation/untOBS.h"
#include "consultation/plano/VistaPlano.h"
#include "consultation/plano/untOBSPlano.h"
#include "consultation/plano/untPorcionamento.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cmath>
#include <iterator>

namespace {

struct Porcao {
    int refeicao; // index into kRefeicoes
    int grupo;
    double porcoes;
};

// The default plans: 1943 kcal (adult) and 1094 kcal (pediatric).
const Porcao kPlanoPadraoAdulto[] = {
    {0, 1, 1}, {0, 3, 1}, {0, 5, 1}, {0, 7, 1},
    {2, 1, 1}, {2, 3, 1},
    {4, 1, 1}, {4, 2, 1}, {4, 4, 2}, {4, 6, 1}, {4, 8, 1},
    {6, 1, 1}, {6, 3, 1},
    {8, 1, 1}, {8, 4, 1}, {8, 5, 1},
    {10, 1, 1}, {10, 5, 1},
};
const Porcao kPlanoPadraoPediatrico[] = {
    {0, 11, 1}, {0, 15, 1}, {0, 17, 2},
    {2, 13, 2},
    {4, 11, 1}, {4, 12, 1}, {4, 14, 6}, {4, 16, 1},
    {6, 11, 1}, {6, 13, 2}, {6, 17, 2},
    {8, 11, 1}, {8, 12, 1}, {8, 14, 6}, {8, 16, 1},
    {10, 15, 1},
};

} // namespace

void TfrmConsultas::InserePlanoPadrao(int Consulta)
{
    const Porcao* inicio = nullptr;
    const Porcao* fim = nullptr;
    if (Modulo == QLatin1String("A")) {
        inicio = std::begin(kPlanoPadraoAdulto);
        fim = std::end(kPlanoPadraoAdulto);
    } else if (Modulo == QLatin1String("P")) {
        inicio = std::begin(kPlanoPadraoPediatrico);
        fim = std::end(kPlanoPadraoPediatrico);
    } else {
        return;
    }
    qryAuxiliar.setSql(QStringLiteral("INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) "
                                      "VALUES (:PLA_CON__, :PLA_REF__, :PLA_ITE__, :PLA_QTD__)"));
    for (const Porcao* p = inicio; p != fim; ++p) {
        qryAuxiliar.setParam(QStringLiteral("PLA_CON__"), Consulta);
        qryAuxiliar.setParam(QStringLiteral("PLA_REF__"), plano::RotuloRefeicao(p->refeicao));
        qryAuxiliar.setParam(QStringLiteral("PLA_ITE__"), p->grupo);
        qryAuxiliar.setParam(QStringLiteral("PLA_QTD__"), p->porcoes);
        qryAuxiliar.exec();
    }
}

void TfrmConsultas::InsereUltimoPlano(int Consulta)
{
    // The plan of the patient's latest other consultation, whatever its module.
    qryAuxiliar.setSql(QStringLiteral(
        "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) "
        "SELECT CAST(:CONSULTA AS INTEGER), PLA_REF__, PLA_ITE__, PLA_QTD__ FROM CONSULTAS_PLANO "
        "WHERE PLA_CON__ = (SELECT FIRST 1 CON_COD__ FROM CONSULTAS "
        "                   WHERE CON_COD__ <> :ATUAL AND CON_PAC__ = :PACIENTE "
        "                   ORDER BY CON_DAT__ DESC, CON_COD__ DESC) "
        "ORDER BY PLA_COD__"));
    qryAuxiliar.setParam(QStringLiteral("CONSULTA"), Consulta);
    qryAuxiliar.setParam(QStringLiteral("ATUAL"), Consulta);
    qryAuxiliar.setParam(QStringLiteral("PACIENTE"), CodigoPaciente);
    qryAuxiliar.exec();
}

void TfrmConsultas::InsereCardapio(int Consulta)
{
    const QString modulo = Modulo == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("P");
    // A template brought its menu list: nothing to do.
    if (db::Query::scalar(Transacao, QStringLiteral("SELECT FIRST 1 CAR_COD__ FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :CONSULTA"),
                          {{QStringLiteral("CONSULTA"), Consulta}})
            .isValid())
        return;
    // The menu of the latest other consultation of the same module...
    const QVariant origem = db::Query::scalar(
        Transacao,
        QStringLiteral("SELECT FIRST 1 CON_COD__ FROM CONSULTAS WHERE CON_PAC__ = :PACIENTE AND CON_COD__ <> :CONSULTA "
                       "AND CON_MOD__ = :MODULO ORDER BY CON_DAT__ DESC, CON_COD__ DESC"),
        {{QStringLiteral("PACIENTE"), CodigoPaciente}, {QStringLiteral("CONSULTA"), Consulta}, {QStringLiteral("MODULO"), modulo}});
    if (origem.isValid()) {
        db::Query::execute(Transacao,
                           QStringLiteral("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__) "
                                          "SELECT CAST(:CONSULTA AS INTEGER), CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__ "
                                          "FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :ORIGEM ORDER BY CAR_COD__"),
                           {{QStringLiteral("CONSULTA"), Consulta}, {QStringLiteral("ORIGEM"), origem}});
        return;
    }
    // ...or the standard menu: every food of the module's exchange groups.
    db::Query::execute(Transacao,
                       QStringLiteral("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__) "
                                      "SELECT CAST(:CONSULTA AS INTEGER), ITE_COD__, CAST(:MODULO AS VARCHAR(1)) "
                                      "FROM REFERENCIAS_ITENS WHERE (:ADULTO = 1 AND ITE_REF__ < 10) "
                                      "OR (:ADULTO = 0 AND ITE_REF__ > 10) ORDER BY ITE_COD__"),
                       {{QStringLiteral("CONSULTA"), Consulta},
                        {QStringLiteral("MODULO"), modulo},
                        {QStringLiteral("ADULTO"), modulo == QLatin1String("A") ? 1 : 0}});
}

void TfrmConsultas::AtualizaDados()
{
    const int consulta = datHistorico.isOpen() && !datHistorico.isEmpty()
                             ? datHistorico[QStringLiteral("CON_COD__")].asInteger() : 0;
    std::optional<std::array<double, 3>> partes;
    if (consulta > 0 && (Modulo == QLatin1String("A") || Modulo == QLatin1String("P"))) {
        // Adult: shares of the grams; pediatric: shares of the energy.
        try {
            partes = plano::PartesDoPlano(qryTotais, QStringLiteral("CONSULTA"), consulta,
                                          Modulo == QLatin1String("A") ? plano::BaseDivisao::Gramas
                                                                       : plano::BaseDivisao::Energia);
        } catch (...) {
            GraficoPlano->Limpa(); // no bars of another consultation's plan
            throw;
        }
    }
    // Shown once, and only when they differ from the bars already there.
    GraficoPlano->MostraPartes(partes);
    ReclassificaPediatria();
}

void TfrmConsultas::ExpandePlano()
{
    grdGrade->expandAllGroups();
}

void TfrmConsultas::ReabrePlano()
{
    plano::ReabrePlano(datPlano, QStringLiteral("CON_COD__"), ui::tag(txtData), QStringLiteral("PLA_COD__"), grdGrade,
                       [this] { datPlanoAfterOpen(); });
}

void TfrmConsultas::grdGradeClick(const QString& refeicao)
{
    if (EmEdicao() && frmPorcionamento && !refeicao.isEmpty())
        frmPorcionamento->DefineRefeicao(refeicao);
}

void TfrmConsultas::Timer1Timer()
{
    QPalette p = btnPiramide->palette();
    const bool vermelho = p.color(QPalette::ButtonText) == QColor(Qt::red);
    p.setColor(QPalette::ButtonText, vermelho ? QColor(Qt::black) : QColor(Qt::red));
    btnPiramide->setPalette(p);
}

// ---------------------------------------------------------------------------
// "Alterar" and "Excluir"
// ---------------------------------------------------------------------------

void TfrmConsultas::btnAlterarClick()
{
    if (!datHistorico.isOpen() || datHistorico.isEmpty())
        return;
    const int codigo = datHistorico[QStringLiteral("CON_COD__")].asInteger();
    // Held from here to "Confirmar" or "Cancelar": another workstation's
    // change of this consultation (or of its plan, which every editor
    // reaches through this row) is refused at once instead of being undone
    // by this window's save. A row held elsewhere ends here in the error box.
    if (!db::lockRow(Transacao, QStringLiteral("CONSULTAS"), {{QStringLiteral("CON_COD__"), codigo}})) {
        AbreHistorico();
        ui::informacao(QStringLiteral("Impossível Continuar. A consulta não foi encontrada no banco de dados; "
                                      "ela pode ter sido excluída em outra estação."), this);
        return;
    }
    // The latest saved values, not those loaded when the list was opened.
    AbreHistorico(codigo);
    MudaEstadoCampos(Edicao);
    ExpandePlano();
    FocaPorAba();
}

void TfrmConsultas::btnExcluirClick()
{
    if (!datHistorico.isOpen() || datHistorico.isEmpty())
        return;
    if (!ui::confirmacao(QStringLiteral("Tem Certeza que Deseja Excluir essa Consulta?"), this))
        return;
    // The plan, menu and exam rows go with it (cascade of the database).
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM CONSULTAS WHERE CON_COD__ = :CON_COD__"),
                       {{QStringLiteral("CON_COD__"), ui::tag(txtData)}});
    LimpaCampos();
    Transacao.commit();
    CorrigeBotoes(Navegacao);
    AbrePaciente();
    ExpandePlano();
}

// ---------------------------------------------------------------------------
// The tab's buttons that open other windows
// ---------------------------------------------------------------------------

void TfrmConsultas::btnObsPlanoClick()
{
    if (!EmEdicao()) {
        ui::informacao(QStringLiteral("Altere a Consulta antes de inserir uma observação no Plano."), this);
        return;
    }
    {
        JanelaPorcoesSuspensa porcoes(this);
        ui::showModalOnce(frmOBSPlano, this, [](TfrmOBSPlano& d) { d.Origem = QStringLiteral("C"); });
    }
    // However the dialog closed: the new consultation and its plan rows are
    // durable from here on.
    Transacao.commitRetaining();
}

void TfrmConsultas::btnMontaCardapioClick()
{
    // The menu of the consultation shown (the button is there while browsing).
    if (!datHistorico.isOpen() || datHistorico.isEmpty())
        return;
    const int consulta = datHistorico[QStringLiteral("CON_COD__")].asInteger();
    ui::showModalOnce(frmMontaCardapio, this, [this, consulta](TfrmMontaCardapio& d) {
        d.Consulta = consulta;
        d.Modulo = Modulo;
    });
}

void TfrmConsultas::btnPorcoesClick()
{
    ui::showModelessOnce(frmPorcionamento, this);
}

void TfrmConsultas::btnOBSClick()
{
    JanelaPorcoesSuspensa porcoes(this);
    // The record opens only holding the patient row; otherwise its
    // creation already said why.
    TfrmOBS* obs = ui::createOnce(frmOBS, this);
    if (!obs->Bloqueado()) {
        delete obs;
        return;
    }
    ui::showModal(obs);
}

void TfrmConsultas::btnPiramideClick()
{
    JanelaPorcoesSuspensa porcoes(this);
    ui::showModalOnce(frmModelo, this, [this](TfrmModelo& d) { d.Modulo = Modulo; });
}

void TfrmConsultas::btnTutorialClick()
{
    JanelaPorcoesSuspensa porcoes(this);
    // The energy requirement: computed by the wizard for an adult, picked
    // from the table of the sex otherwise.
    if (Modulo == QLatin1String("A")) {
        ui::showModalOnce(frmGETPlano, this, [this](TfrmGETPlano& w) { w.AbreComValor(ValorGET, NivelAtividade); });
    } else if (txtSexo->text() == QLatin1String("MASCULINO")) {
        ui::showModalOnce(frmGetMasculino, this);
    } else {
        ui::showModalOnce(frmGetFeminino, this);
    }
}
