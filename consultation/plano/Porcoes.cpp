/*
 * Runs the add and remove rules for plan portions over either portion table, filling the table's
 * column names into statement templates, and builds the portion controls the windows share. Adding
 * and removing both first find the meal's row of the group with the same lookup and close the
 * query, then run one INSERT, UPDATE or DELETE in the caller's query. ReabrePlano reopens a plan
 * view around such a change and keeps the current row. The group panel's buttons report only the
 * group number through signals and leave the database work to the window.
 */
#include "consultation/plano/Porcoes.h"

#include "consultation/plano/GruposAlimentares.h"
#include "platform/db/Database.h"
#include "platform/ui/Keyboard.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace plano {

// Both descriptors list their columns in the field order of TabelaPorcoes, and every statement
// template relies on that order.
const TabelaPorcoes PorcoesConsulta = {"CONSULTAS_PLANO", "PLA_COD__", "PLA_CON__", "PLA_REF__", "PLA_ITE__", "PLA_QTD__"};
const TabelaPorcoes PorcoesModelo = {"PLANOS_ITENS", "ITE_COD__", "ITE_PLA__", "ITE_REF__", "ITE_ITE__", "ITE_QTD__"};

const QString MensagemGrupoInexistente = QStringLiteral("O Grupo escolhido para ser Removido não existe nessa Refeição.");

namespace {

// The column names are the program's own constants, never user text.
QString sql(const TabelaPorcoes& t, const char* modelo)
{
    // Each {X} placeholder becomes the descriptor's column: "DELETE FROM {T} WHERE {K} = :{K}"
    // with PorcoesConsulta becomes "DELETE FROM CONSULTAS_PLANO WHERE PLA_COD__ = :PLA_COD__".
    QString s = QString::fromLatin1(modelo);
    s.replace(QLatin1String("{T}"), QLatin1String(t.tabela));
    s.replace(QLatin1String("{K}"), QLatin1String(t.chave));
    s.replace(QLatin1String("{D}"), QLatin1String(t.dono));
    s.replace(QLatin1String("{R}"), QLatin1String(t.refeicao));
    s.replace(QLatin1String("{I}"), QLatin1String(t.item));
    s.replace(QLatin1String("{Q}"), QLatin1String(t.quantidade));
    return s;
}

void procura(db::Query& q, const TabelaPorcoes& t, int dono, const QString& refeicao, int grupo, bool comQuantidade)
{
    // Closing first lets the same query be reused whatever it held before. The :CONSULTA parameter
    // binds the owner column of either table.
    q.close();
    q.setSql(sql(t, comQuantidade ? "SELECT {K}, {Q} FROM {T} WHERE {D} = :CONSULTA AND {R} = :REFEICAO AND {I} = :ITEM"
                                  : "SELECT {K} FROM {T} WHERE {D} = :CONSULTA AND {R} = :REFEICAO AND {I} = :ITEM"));
    q.setParam(QStringLiteral("CONSULTA"), dono);
    q.setParam(QStringLiteral("REFEICAO"), refeicao);
    q.setParam(QStringLiteral("ITEM"), grupo);
    q.open();
}

QIcon icone(bool mais)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(mais ? QColor(0, 140, 0) : QColor(200, 0, 0));
    // A 22-pixel disc sits inside the 24-pixel square. The white 12 by 4 bar is the minus, and the
    // 4 by 12 bar crossing it at the centre makes the plus.
    p.drawEllipse(1, 1, 22, 22);
    p.setBrush(Qt::white);
    p.drawRect(6, 10, 12, 4);
    if (mais)
        p.drawRect(10, 6, 4, 12);
    return QIcon(pm);
}

} // namespace

void AdicionaPorcao(db::Query& q, const TabelaPorcoes& t, int dono, const QString& refeicao, int grupo,
                    double incremento)
{
    procura(q, t, dono, refeicao, grupo, false);
    const bool existe = !q.isEmpty();
    // The key is read while the lookup is still open.
    const QVariant chave = existe ? q[QString::fromLatin1(t.chave)].value() : QVariant();
    q.close();
    if (!existe) {
        // The parameters are named after the columns, so a consultation plan binds :PLA_CON__,
        // :PLA_REF__, :PLA_ITE__ and :PLA_QTD__.
        q.setSql(sql(t, "INSERT INTO {T} ({D}, {R}, {I}, {Q}) VALUES (:{D}, :{R}, :{I}, :{Q})"));
        q.setParam(QString::fromLatin1(t.dono), dono);
        q.setParam(QString::fromLatin1(t.refeicao), refeicao);
        q.setParam(QString::fromLatin1(t.item), grupo);
        q.setParam(QString::fromLatin1(t.quantidade), incremento);
    } else {
        // The increment is added in SQL to the found row's stored value, so 1.5 portions plus 0.5
        // store 2.
        q.setSql(sql(t, "UPDATE {T} SET {Q} = {Q} + :INCREMENTO WHERE {K} = :{K}"));
        q.setParam(QStringLiteral("INCREMENTO"), incremento);
        q.setParam(QString::fromLatin1(t.chave), chave);
    }
    q.exec();
}

Remocao RemovePorcao(db::Query& q, const TabelaPorcoes& t, int dono, const QString& refeicao, int grupo,
                     double incremento, int gemeo)
{
    procura(q, t, dono, refeicao, grupo, true);
    // The twin code is tried only when the group's own code has no row in the meal.
    if (q.isEmpty() && gemeo > 0)
        procura(q, t, dono, refeicao, gemeo, true);
    if (q.isEmpty()) {
        q.close();
        // The query is left closed and nothing is written.
        return Remocao::Inexistente;
    }
    const QVariant chave = q[QString::fromLatin1(t.chave)].value();
    const double quantidade = q[QString::fromLatin1(t.quantidade)].asDouble();
    q.close();
    // A removal equal to or above the stored portions deletes the row: removing 2 from 1.5 deletes
    // it, while removing 1 from 3 leaves 2.
    const bool exclui = incremento >= quantidade;
    if (exclui) {
        q.setSql(sql(t, "DELETE FROM {T} WHERE {K} = :{K}"));
    } else {
        q.setSql(sql(t, "UPDATE {T} SET {Q} = {Q} - :INCREMENTO WHERE {K} = :{K}"));
        q.setParam(QStringLiteral("INCREMENTO"), incremento);
    }
    q.setParam(QString::fromLatin1(t.chave), chave);
    q.exec();
    return exclui ? Remocao::Excluida : Remocao::Diminuida;
}

void ReabrePlano(db::Query& plano, const QString& parametro, int dono, const QString& chave, QWidget* grade,
                 const std::function<void()>& aposAbrir)
{
    // The current key value is saved before closing. When there was no open row, nothing is
    // relocated afterwards.
    const QVariant atual = plano.isOpen() && !plano.isEmpty() ? plano[chave].value() : QVariant();
    if (grade)
        grade->setUpdatesEnabled(false);
    // The guard's destructor turns painting back on at scope end, after aposAbrir, and also if a
    // step throws, so the grid repaints once over the reopened data.
    struct Reativa {
        QWidget* w;
        ~Reativa()
        {
            if (w)
                w->setUpdatesEnabled(true);
        }
    } reativa{grade};
    plano.close();
    plano.setParam(parametro, dono);
    plano.open();
    if (atual.isValid())
        plano.locate(chave, atual);
    if (aposAbrir)
        aposAbrir();
}

void MostraRefeicao(QComboBox* lista, const QString& refeicao)
{
    int i = lista->findText(refeicao);
    if (i < 0) {
        lista->addItem(refeicao);
        // The missing label goes to the end of the list and is selected.
        i = lista->count() - 1;
    }
    lista->setCurrentIndex(i);
}

IncrementoPorcoes::IncrementoPorcoes(QWidget* parent) : QDoubleSpinBox(parent)
{
    setObjectName(QStringLiteral("txtIncremento"));
    setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setDecimals(1);
    setSingleStep(0.5);
    // A step down below 0,5 stays at 0,5; there is no upper limit.
    setMinimum(0.5);
    setMaximum(1e9);
    setValue(1.0);
    // With the text read-only, stepping is the only way to change the value.
    lineEdit()->setReadOnly(true);
    setAlignment(Qt::AlignRight);
}

PainelGrupos::PainelGrupos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PainelGrupos"));
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(4);
    for (int n = 1; n <= 8; ++n) {
        const QString sufixo = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        auto* painel = new QFrame(this);
        painel->setObjectName(QStringLiteral("pnlGrupo") + sufixo);
        painel->setFrameShape(QFrame::StyledPanel);
        auto* h = new QHBoxLayout(painel);
        h->setContentsMargins(3, 3, 3, 3);
        h->setSpacing(3);
        auto* mais = new QPushButton(painel);
        mais->setObjectName(QStringLiteral("btnAdiciona") + sufixo);
        mais->setIcon(icone(true));
        mais->setIconSize(QSize(24, 24));
        mais->setFixedSize(34, 34);
        mais->setToolTip(QStringLiteral("Adicionar Porções"));
        mais->setAutoDefault(false);
        // The Tag holds the group number, the same value the signals send.
        ui::setTag(mais, n);
        auto* menos = new QPushButton(painel);
        menos->setObjectName(QStringLiteral("btnRemove") + sufixo);
        menos->setIcon(icone(false));
        menos->setIconSize(QSize(24, 24));
        menos->setFixedSize(34, 34);
        menos->setToolTip(QStringLiteral("Remover Porções"));
        menos->setAutoDefault(false);
        ui::setTag(menos, n);
        auto* legenda = new QLabel(QStringLiteral("-"), painel);
        legenda->setObjectName(QStringLiteral("lblGrupo") + sufixo);
        legenda->setTextFormat(Qt::PlainText);
        legenda->setAlignment(Qt::AlignCenter);
        legenda->setMinimumWidth(200);
        QFont f = legenda->font();
        f.setBold(true);
        legenda->setFont(f);
        QPalette p = legenda->palette();
        p.setColor(QPalette::WindowText, CorGrupoJanela(n));
        legenda->setPalette(p);
        h->addWidget(mais);
        h->addWidget(legenda, 1);
        h->addWidget(menos);
        // Left column 01, 03, 05, 07; right column 02, 04, 06, 08.
        grade->addWidget(painel, (n - 1) / 2, (n - 1) % 2);
        m_legendas[n - 1] = legenda;
        m_textos[n - 1] = QStringLiteral("-");
        m_adiciona[n - 1] = mais;
        m_remove[n - 1] = menos;
        // n is captured by value, so each button emits its own group number.
        connect(mais, &QPushButton::clicked, this, [this, n] { emit Adiciona(n); });
        connect(menos, &QPushButton::clicked, this, [this, n] { emit Remove(n); });
    }
}

void PainelGrupos::DefineLegenda(int numero, const QString& texto)
{
    // numero must be 1..8, as the loops in this file pass. The stored text keeps the CR, while the
    // label shows it as a line break.
    m_textos[numero - 1] = texto;
    QString linhas = texto;
    linhas.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_legendas[numero - 1]->setText(linhas);
}

void PainelGrupos::MostraLegendas(bool pediatrico, const db::Query& config)
{
    for (int n = 1; n <= 8; ++n)
        DefineLegenda(n, LegendaGrupo(n, pediatrico, config));
}

void PainelGrupos::LimpaLegendas()
{
    for (int n = 1; n <= 8; ++n)
        DefineLegenda(n, QStringLiteral("-"));
}

QString PainelGrupos::TextoLegenda(int numero) const
{
    // Outside 1..8 the accessors return an empty text or null instead of indexing the arrays.
    return numero >= 1 && numero <= 8 ? m_textos[numero - 1] : QString();
}

QLabel* PainelGrupos::Legenda(int numero) const
{
    return numero >= 1 && numero <= 8 ? m_legendas[numero - 1] : nullptr;
}

QPushButton* PainelGrupos::BotaoAdiciona(int numero) const
{
    return numero >= 1 && numero <= 8 ? m_adiciona[numero - 1] : nullptr;
}

QPushButton* PainelGrupos::BotaoRemove(int numero) const
{
    return numero >= 1 && numero <= 8 ? m_remove[numero - 1] : nullptr;
}

} // namespace plano
