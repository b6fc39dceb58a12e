/*
 * Helpers for the inquiry tests. They seed INQUERITOS and INQUERITOS_PLANOS rows through
 * testsupport::insereLinhas, open and free the inquiry window, and drive its dialogs by filling
 * widgets and then clicking buttons or sending keys. digita goes through the food-entry dialog in
 * the order a user would: search text, food list, portion list, quantity, each confirmed with
 * Return. Respondedor registers a default answer for each modal window type with the shared
 * testsupport responder, which records window names in r.vistas.
 */
#include "InqueritoTestSupport.h"

#include "Semeadura.h"
#include "app/untMenu.h"
#include "consultation/plano/Refeicoes.h"
#include "inquiry/untEscolhaNutrientes.h"
#include "inquiry/untInclusaoInquerito.h"
#include "inquiry/untInquerito.h"
#include "inquiry/untInqueritoConfig.h"
#include "inquiry/untNutrientes.h"
#include "platform/db/Database.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace inqtest {

void insereInqueritos(const QString& connectionString, const QList<Inquerito>& inqueritos)
{
    QList<QVariantMap> linhas;
    for (const Inquerito& i : inqueritos)
        linhas << QVariantMap{{"COD", i.codigo},
                              {"PAC", i.paciente},
                              {"DAT", i.data},
                              {"IDA", i.idade},
                              {"DIA", i.dias},
                              {"PES", i.peso},
                              {"OBS", i.observacao.isEmpty() ? QVariant() : QVariant(i.observacao)}};
    testsupport::insereLinhas(connectionString,
                              "INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_IDA__, INQ_DIA__, INQ_PES__, INQ_OBS__) "
                              "VALUES (:COD, :PAC, :DAT, :IDA, :DIA, :PES, :OBS)",
                              linhas, {}, "GEN_INQUERITOS_ID", "COD");
}

void insereEntradas(const QString& connectionString, const QList<Entrada>& entradas)
{
    QList<QVariantMap> linhas;
    for (const Entrada& e : entradas)
        linhas << QVariantMap{{"INQ", e.inquerito}, {"DIA", e.dia},        {"REF", e.refeicao},
                              {"ALI", e.alimento},  {"MED", e.medida},     {"QTD", e.quantidade},
                              {"GR", e.gramas}};
    testsupport::insereLinhas(connectionString,
                              "INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_MED__, INP_QTD__, INP_QTD_G) "
                              "VALUES (:INQ, :DIA, :REF, :ALI, :MED, :QTD, :GR)",
                              linhas);
}

QList<Entrada> entradasTresDias(int inquerito)
{
    // Meals fall in slots 0, 1, 4 and 5; day 3 has two foods in slot 4, so several entries can
    // share one meal.
    return {
        {inquerito, 1, rotulo(0), Arroz, 100},
        {inquerito, 1, rotulo(4), Feijao, 150},
        {inquerito, 2, rotulo(0), Pao, 50},
        {inquerito, 2, rotulo(1), Banana, 80},
        {inquerito, 2, rotulo(4), Ovo, 50},
        {inquerito, 3, rotulo(4), Frango, 120},
        {inquerito, 3, rotulo(4), Azeite, 10},
        {inquerito, 3, rotulo(5), Maca, 130},
    };
}

QString rotulo(int slot)
{
    return plano::RotuloRefeicao(slot);
}

TfrmInquerito* abreInquerito(int paciente)
{
    TfrmInquerito* w = ui::createOnce(frmInquerito, frmMenu);
    w->CodigoPaciente = paciente;
    w->show();
    return w;
}

void fechaInquerito()
{
    delete frmInquerito;
    // Runs any deleteLater queued while the window was destroyed, so nothing from this window is
    // left for the next test.
    ui::processDeferredDeletes();
}

void responde(TfrmInqueritoConfig& c, const Configuracao& r)
{
    if (r.cancela) {
        c.btnCancelar->click();
        return;
    }
    c.txtIncremento->setValue(r.dias);
    c.txtPeso->setValue(r.peso);
    // Every one of the 14 slots is set explicitly, so slots not in r.refeicoes end up unchecked.
    // With the default {0}, only slot 0 stays checked.
    for (int slot = 0; slot < 14; ++slot)
        c.CheckBoxDaRefeicao(slot)->setChecked(r.refeicoes.contains(slot));
    c.btnConfirmar->click();
}

void tecla(QWidget* w, int key)
{
    QWidget* alvo = w->window()->focusWidget() ? w->window()->focusWidget() : w;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(alvo, &press);
    // The release reaches the control that has the focus by then.
    QWidget* agora = w->window()->focusWidget() ? w->window()->focusWidget() : alvo;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(agora, &release);
}

void digita(TfrmInclusaoInquerito& d, const Alimento& a)
{
    d.txtAlimento->setFocus();
    d.txtAlimento->setText(a.busca);
    tecla(d.txtAlimento, Qt::Key_Return);
    const auto achados = d.lstAlimentos->findItems(a.nome, Qt::MatchExactly);
    // If no list line matches the name exactly, the dialog is left mid-entry, with no portion or
    // quantity chosen.
    if (achados.isEmpty())
        return;
    d.lstAlimentos->setCurrentItem(achados.first());
    tecla(d.lstAlimentos, Qt::Key_Return);
    // Row 0 is the grams line, the fallback when medida is empty or matches nothing. The search
    // starts at row 1 and the last match wins. The trailing dot makes medida "1" match a line
    // starting "1." but not one starting "10.".
    int linha = 0;
    if (!a.medida.isEmpty()) {
        for (int i = 1; i < d.lstPorcoes->count(); ++i)
            if (d.lstPorcoes->item(i)->text().startsWith(a.medida + QLatin1Char('.')))
                linha = i;
    }
    d.lstPorcoes->setCurrentRow(linha);
    tecla(d.lstPorcoes, Qt::Key_Return);
    d.txtQuantidade->setValue(a.quantidade);
    // The final Return on the quantity is what submits the entry.
    tecla(d.txtQuantidade, Qt::Key_Return);
}

Respondedor::Respondedor() : m_respondedor(r.vistas)
{
    // Passing {} gives the default set-up: one day, 70 kg, slot 0, confirmed.
    m_respondedor.quando<TfrmInqueritoConfig>(&r.configuracao, [](TfrmInqueritoConfig& c) { responde(c, {}); });
    m_respondedor.quando<TfrmInclusaoInquerito>(&r.inclusao, {}, [](TfrmInclusaoInquerito& i) {
        if (i.isVisible())
            i.btnEncerrar->click();
    });
    m_respondedor.quando<TfrmNutrientes>(&r.nutrientes, {}, [](TfrmNutrientes& n) {
        if (n.isVisible())
            n.btnFechar->click();
    });
    // The nutrient-choice dialog is cancelled by default, so no choice is made.
    m_respondedor.quando<TfrmEscolhaNutrientes>(&r.escolha, [](TfrmEscolhaNutrientes& e) { e.btnCancelar->click(); });
    // Any other modal dialog is handed to r.outra.
    m_respondedor.outras(&r.outra);
}

Respondedor::~Respondedor() = default;

} // namespace inqtest
