// The edit of an inquiry: "Novo", the set-up and the food entry it leads
// to, and the operations of the editing panel on the days, meals and foods.
// Everything runs in Transacao and stays uncommitted until "Confirmar".

#include "inquiry/untInquerito.h"

#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "inquiry/untInclusaoInquerito.h"
#include "inquiry/untInqueritoConfig.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

// The same text the set-up dialog shows; here it is used when adding days would pass seven.
const QString kDiasInvalidos = QStringLiteral("Quantidade de dias inválido. Deverá ser informado um número de 1 a 7.");
// This statement sets the stored number of days of the inquiry and is shared by adding days,
// deleting the last day and restarting.
const QString kAtualizaDias = QStringLiteral("UPDATE INQUERITOS SET INQ_DIA__ = :DIAS WHERE INQ_COD__ = :CODIGO");

} // namespace

// ---------------------------------------------------------------------------
// The two dialogs of an edit
// ---------------------------------------------------------------------------

std::optional<TfrmInquerito::Configuracao> TfrmInquerito::MostraConfiguracao()
{
    TfrmInqueritoConfig* config = ui::createOnce(frmInqueritoConfig, this);
    // Cancelar, Esc and the close box give Cancelado, so every caller gets no value and does
    // nothing further.
    if (ui::showModal(config) != TfrmInqueritoConfig::Confirmado)
        return std::nullopt;
    Configuracao c;
    c.dias = config->Dias();
    c.peso = config->txtPeso->value();
    c.refeicoes = config->RefeicoesMarcadas();
    return c;
}

void TfrmInquerito::MostraInclusao(int PrimeiroDia, int UltimoDia, const std::array<bool, 14>& Refeicoes)
{
    TfrmInclusaoInquerito* inclusao = ui::createOnce(frmInclusaoInquerito, this);
    inclusao->DiaEntrada = PrimeiroDia;
    inclusao->UltimoDia = UltimoDia;
    inclusao->RefeicoesMarcadas = Refeicoes;
    inclusao->RefeicaoAtual = inclusao->Proxima_Refeicao(-1);
    ui::showModal(inclusao);
}

void TfrmInquerito::RecarregaInquerito()
{
    // The list is reopened on the inquiry being edited, which rebuilds its day tabs from the
    // stored day count and shows day 1.
    AbreHistorico(CodigoInquerito);
}

// ---------------------------------------------------------------------------
// "Novo"
// ---------------------------------------------------------------------------

void TfrmInquerito::btnNovoClick()
{
    const std::optional<Configuracao> c = MostraConfiguracao();
    if (!c)
        return;
    // The birth date is read only when the patient query is open with a row; otherwise an invalid
    // QDate goes to CalculaIdade.
    const QDate nascimento = datPaciente.isOpen() && !datPaciente.isEmpty()
                                 ? datPaciente[QStringLiteral("PAC_NAS__")].asDate() : QDate();
    // The key is drawn from the generator first so that the same number can be inserted, kept in
    // CodigoInquerito and used to position the list.
    const int codigo = db::Query::scalar(Transacao, QStringLiteral("SELECT GEN_ID(GEN_INQUERITOS_ID,1) AS CODIGO FROM RDB$DATABASE"))
                           .toInt();
    // The row gets the server's current date, the age at sessao->DataAtual, and the days and
    // weight of the set-up; it stays uncommitted in Transacao until Confirmar.
    db::Query::execute(Transacao,
                       QStringLiteral("INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_IDA__, INQ_DIA__, INQ_PES__) "
                                      "VALUES (:INQ_COD__, :INQ_PAC__, CAST('TODAY' AS DATE), :INQ_IDA__, :INQ_DIA__, :INQ_PES__)"),
                       {{QStringLiteral("INQ_COD__"), codigo},
                        {QStringLiteral("INQ_PAC__"), CodigoPaciente},
                        {QStringLiteral("INQ_IDA__"), CalculaIdade(nascimento, sessao->DataAtual.date())},
                        {QStringLiteral("INQ_DIA__"), c->dias},
                        {QStringLiteral("INQ_PES__"), c->peso}});
    CodigoInquerito = codigo;
    // A new inquiry has no observation, so the one shown for the previous inquiry is cleared.
    txtObsPlano->clear();
    // Order matters: the list is first positioned on the new row so it is the inquiry shown, then
    // the edit state is set, then the food entry runs for days 1..dias.
    AbreHistorico(codigo);
    CorrigeBotoes(true);
    MostraInclusao(1, c->dias, c->refeicoes);
}

// ---------------------------------------------------------------------------
// The number of days
// ---------------------------------------------------------------------------

void TfrmInquerito::btnAdicionarClick()
{
    // Every editing-panel handler acts only while an edit is open.
    if (!EmEdicao())
        return;
    const int dias = DiasDoInquerito();
    if (dias >= 7) {
        ui::informacao(QStringLiteral("Esse Inquérito já está com o máximo de dias suportado."), this);
        txtIncremento->setFocus();
        return;
    }
    // With 5 stored days, an increment of 3 gives 8 and is refused; an increment of 2 stores 7.
    if (dias + txtIncremento->value() > 7) {
        ui::informacao(kDiasInvalidos, this);
        txtIncremento->setFocus();
        return;
    }
    db::Query::execute(Transacao, kAtualizaDias,
                       {{QStringLiteral("DIAS"), dias + txtIncremento->value()}, {QStringLiteral("CODIGO"), CodigoInquerito}});
    RecarregaInquerito();
}

void TfrmInquerito::JvXPButton3Click()
{
    if (!EmEdicao())
        return;
    const int dias = DiasDoInquerito();
    // An inquiry has one to seven days: the only day stays.
    if (dias <= 1) {
        ui::informacao(QStringLiteral("Impossível Continuar. O Inquérito deve ter pelo menos um dia."), this);
        return;
    }
    if (!ui::confirmacao(QStringLiteral("Tem Certeza de que Deseja Excluir o Último dia do Inquérito?"), this))
        return;
    // The count drops by one and the entries of the old last day go with it: with 4 days, the
    // count becomes 3 and the entries with INP_DIA__ = 4 are deleted.
    db::Query::execute(Transacao, kAtualizaDias, {{QStringLiteral("DIAS"), dias - 1}, {QStringLiteral("CODIGO"), CodigoInquerito}});
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :INQUERITO AND INP_DIA__ = :DIA"),
                       {{QStringLiteral("INQUERITO"), CodigoInquerito}, {QStringLiteral("DIA"), dias}});
    RecarregaInquerito();
}

void TfrmInquerito::JvXPButton9Click()
{
    if (!EmEdicao())
        return;
    if (!ui::confirmacao(QStringLiteral("Tem Certeza de que Deseja Limpar o Inquérito e Reiniciar a Entrada de Dados?"), this))
        return;
    // The restart keeps the inquiry row with one day and deletes every entry; if the following
    // set-up is cancelled, the inquiry stays that way.
    db::Query::execute(Transacao, QStringLiteral("UPDATE INQUERITOS SET INQ_DIA__ = 1 WHERE INQ_COD__ = :CODIGO"),
                       {{QStringLiteral("CODIGO"), CodigoInquerito}});
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :INQUERITO"),
                       {{QStringLiteral("INQUERITO"), CodigoInquerito}});
    RecarregaInquerito();
    // The weight of this set-up is not stored: the inquiry keeps its own.
    const std::optional<Configuracao> c = MostraConfiguracao();
    if (!c)
        return;
    // The entry runs for days 1..dias while the stored count is still 1; the new count is written
    // afterwards and the list reloaded so the tabs show it.
    MostraInclusao(1, c->dias, c->refeicoes);
    db::Query::execute(Transacao, kAtualizaDias, {{QStringLiteral("DIAS"), c->dias}, {QStringLiteral("CODIGO"), CodigoInquerito}});
    RecarregaInquerito();
}

// ---------------------------------------------------------------------------
// Days, meals and foods of the day shown
// ---------------------------------------------------------------------------

void TfrmInquerito::JvXPButton7Click()
{
    // DiaAtual is 0 when no inquiry is shown.
    if (!EmEdicao() || DiaAtual <= 0)
        return;
    if (!ui::confirmacao(QStringLiteral("Tem Certeza de que Deseja Excluir as Informações do dia Selecionado?"), this))
        return;
    // Every entry of the day shown is deleted, but the day count is unchanged, so its tab remains,
    // now empty.
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :INQUERITO AND INP_DIA__ = :DIA"),
                       {{QStringLiteral("INQUERITO"), CodigoInquerito}, {QStringLiteral("DIA"), DiaAtual}});
    AbrePlano();
}

void TfrmInquerito::JvXPButton5Click()
{
    if (!EmEdicao())
        return;
    // RefeicaoSelecionada gives the label for both a meal row and a food row, so either selects
    // the whole meal; it is empty only without a current row.
    const QString refeicao = RefeicaoSelecionada();
    if (refeicao.isEmpty()) {
        ui::informacao(QStringLiteral("Impossível Continuar. Selecione uma Refeição do Dia."), this);
        return;
    }
    if (!ui::confirmacao(QStringLiteral("Tem Certeza de que Deseja Excluir as Informações da Refeição Selecionada?"), this))
        return;
    // The match is on the label, so every entry of that meal on that day goes.
    db::Query::execute(Transacao,
                       QStringLiteral("DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :INQUERITO AND INP_DIA__ = :DIA "
                                      "AND INP_REF__ = :REFEICAO"),
                       {{QStringLiteral("INQUERITO"), CodigoInquerito}, {QStringLiteral("DIA"), DiaAtual},
                        {QStringLiteral("REFEICAO"), refeicao}});
    AbrePlano();
}

void TfrmInquerito::JvXPButton10Click()
{
    if (!EmEdicao())
        return;
    // A meal row gives 0, so only a food row passes.
    const int alimento = AlimentoSelecionado();
    if (alimento <= 0) {
        ui::informacao(QStringLiteral("Impossível Continuar. Selecione o Alimento a ser Excluído."), this);
        return;
    }
    if (!ui::confirmacao(QStringLiteral("Tem Certeza de que Deseja Excluir o Alimento Selecionado?"), this))
        return;
    // The key alone identifies the entry, whatever its day or meal.
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM INQUERITOS_PLANOS WHERE INP_COD__ = :INP_COD__"),
                       {{QStringLiteral("INP_COD__"), alimento}});
    AbrePlano();
}

void TfrmInquerito::JvXPButton1Click()
{
    if (!EmEdicao() || DiaAtual <= 0)
        return;
    // Only the meals of the set-up count; its days and weight are ignored.
    const std::optional<Configuracao> c = MostraConfiguracao();
    if (!c)
        return;
    // Both the first and the last day are the day shown, so the entry is limited to it.
    MostraInclusao(DiaAtual, DiaAtual, c->refeicoes);
}

void TfrmInquerito::JvXPButton2Click()
{
    if (!EmEdicao() || DiaAtual <= 0)
        return;
    const QString refeicao = RefeicaoSelecionada();
    if (refeicao.isEmpty()) {
        // A day without entries: as "Adicionar Refeições ao Dia Selecionado".
        JvXPButton1Click();
        return;
    }
    // The label's index in RotulosRefeicao is the slot order used by the set-up: a label at index
    // 3 sets marcadas[3] only, so the entry asks for that meal alone.
    const int slot = int(RotulosRefeicao.indexOf(refeicao));
    if (slot < 0) {
        // The meal was renamed in the settings after the entry was stored.
        ui::informacao(QStringLiteral("Impossível Continuar. Essa Refeição não existe mais na Configuração."), this);
        return;
    }
    std::array<bool, 14> marcadas{};
    marcadas[slot] = true;
    MostraInclusao(DiaAtual, DiaAtual, marcadas);
}
