/*
 * Asks for the consultation date, derives the patient's age from the consultation window's birth
 * date, and offers the adult or the paediatric module. The constructor builds the grid and sets
 * the date to the session's current date. It then runs txtDataExit once, so the age and the
 * pressed suggestion exist before the dialog shows; txtDataExit runs again each time the date
 * field is left. showEvent centres the dialog and focuses the button that txtDataExit left
 * checked, which Sugerido reads back. The module buttons end the dialog with 1 or 2, and Cancelar
 * ends it with 3 without touching Modulo.
 */
#include "consultation/untEscolhaModulo.h"

#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "consultation/AoSair.h"
#include "consultation/untConsultas.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

// The destructor clears this global only when it still points at that instance.
TfrmEscolhaModulo* frmEscolhaModulo = nullptr;

TfrmEscolhaModulo::TfrmEscolhaModulo(TfrmConsultas* consulta)
    : ui::Dialog(consulta), m_consulta(consulta)
{
    setObjectName(QStringLiteral("frmEscolhaModulo"));
    setWindowTitle(QStringLiteral("Escolha do Módulo a Utilizar"));
    setCloseBox(false);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(14, 14, 14, 14);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    g->addWidget(new QLabel(QStringLiteral("Data da Consulta:"), this), 0, 0);
    txtData = new ui::DateEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setFixedWidth(120);
    g->addWidget(txtData, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Idade:"), this), 0, 2);
    txtIdade = new QLineEdit(this);
    txtIdade->setObjectName(QStringLiteral("txtIdade"));
    txtIdade->setFixedWidth(50);
    ui::setEditable(txtIdade, false);
    txtIdade->setFocusPolicy(Qt::ClickFocus);
    g->addWidget(txtIdade, 0, 3);

    // Builds both module buttons alike. They are checkable so the suggestion can be drawn pressed,
    // and tagged so Enter presses them instead of moving to the next field.
    auto grande = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumSize(230, 60);
        b->setCheckable(true);
        // Pressed is the suggestion, never "not available": the pressed
        // button keeps the colours of an enabled one, with a frame of the
        // selection colour.
        b->setStyleSheet(QStringLiteral(
            "QPushButton { padding: 6px; }"
            "QPushButton:checked { background-color: palette(light); color: palette(button-text);"
            " border: 2px solid palette(highlight); border-radius: 3px; }"
            "QPushButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }"));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        ui::setTag(b, ui::NoEnterAdvance);
        return b;
    };
    btnAdulto = grande("btnAdulto", QStringLiteral("Utilizar Módulo de Adulto"));
    btnPediatrico = grande("btnPediatrico", QStringLiteral("Utilizar Módulo Pediátrico"));
    g->addWidget(btnAdulto, 1, 0, 1, 2);
    g->addWidget(btnPediatrico, 1, 2, 1, 2);
    btnFechar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // Without this, Cancelar could become the dialog's default button and take an Enter meant for
    // a field.
    btnFechar->setAutoDefault(false);
    g->addWidget(btnFechar, 2, 3);

    ui::installEnterAsTab(this);
    ui::connectClick(btnAdulto, this, &TfrmEscolhaModulo::btnAdultoClick);
    ui::connectClick(btnPediatrico, this, &TfrmEscolhaModulo::btnPediatricoClick);
    ui::connectClick(btnFechar, this, &TfrmEscolhaModulo::btnFecharClick);
    // The destructor undoes this hook through desligaAoSairEntrar before the widgets go.
    consulta::aoSair(txtData, [this] { txtDataExit(); });

    // The consultation's date is "today" of the server.
    txtData->setDate(sessao ? sessao->DataAtual.date() : QDate());
    // Without a session the date is invalid, so the age is 0 and the paediatric module is
    // suggested.
    ui::runGuarded([this] { txtDataExit(); });
}

TfrmEscolhaModulo::~TfrmEscolhaModulo()
{
    consulta::desligaAoSairEntrar(this);
    if (frmEscolhaModulo == this)
        frmEscolhaModulo = nullptr;
}

void TfrmEscolhaModulo::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Centres the dialog on the primary screen's available area, and skips this when Qt reports no
    // primary screen.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Only a show requested by the program moves the focus; a spontaneous one, such as restoring a
    // minimised window, leaves the focus where it was.
    if (!event->spontaneous())
        Sugerido()->setFocus(Qt::OtherFocusReason);
}

void TfrmEscolhaModulo::txtDataExit()
{
    const QDate data = txtData->date();
    // An empty or invalid date gives age 0 instead of calling CalculaIdade.
    m_idade = data.isValid() ? CalculaIdade(m_consulta->DataNascimento(), data) : 0;
    txtIdade->setText(QString::number(m_idade));
    // The same age goes into all three age fields of the consultation window, so they agree with
    // the dialog.
    m_consulta->txtIdadeC->setValue(m_idade);
    m_consulta->txtIdadeAN->setValue(m_idade);
    m_consulta->txtIdade1->setValue(m_idade);
    // The suggestion does not restrict the choice: it is drawn pressed, comes
    // next after the date and takes the focus, so Enter accepts it; the other
    // module stays one click (or one Tab) away.
    QPushButton* sugerido = m_idade > 17 ? btnAdulto : btnPediatrico;
    // Example: at age 18 the adult button is the suggestion; at 17, or at 0 from an invalid date,
    // the paediatric one is.
    QPushButton* outro = sugerido == btnAdulto ? btnPediatrico : btnAdulto;
    sugerido->setChecked(true);
    // Unchecking the other button keeps a single one pressed, which Sugerido depends on.
    outro->setChecked(false);
    // The tab chain is rebuilt on every date change, so the suggestion always follows the date
    // directly.
    QWidget::setTabOrder(txtData, sugerido);
    QWidget::setTabOrder(sugerido, outro);
    QWidget::setTabOrder(outro, btnFechar);
    // Leaving the date by the keyboard goes to the suggestion of the new
    // date, not to the button that happened to follow the old one.
    QWidget* indo = QApplication::focusWidget();
    // A mouse click that left the date on the other button is honoured; only a keyboard move is
    // redirected.
    if (indo == outro && QApplication::mouseButtons() == Qt::NoButton)
        sugerido->setFocus(Qt::TabFocusReason);
}

QPushButton* TfrmEscolhaModulo::Sugerido() const
{
    // If neither button is checked, the paediatric one is returned.
    return btnAdulto->isChecked() ? btnAdulto : btnPediatrico;
}

void TfrmEscolhaModulo::btnAdultoClick()
{
    m_consulta->Modulo = QStringLiteral("A");
    // Result 1 is the adult module; the caller tells the outcomes apart by this code.
    done(1);
}

void TfrmEscolhaModulo::btnPediatricoClick()
{
    m_consulta->Modulo = QStringLiteral("P");
    done(2);
}

void TfrmEscolhaModulo::btnFecharClick()
{
    // Result 3 is a cancel, and Modulo is left unchanged.
    done(3);
}
