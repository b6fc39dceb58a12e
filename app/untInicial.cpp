#include "app/untInicial.h"

#include "app/untMenu.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmInicial* frmInicial = nullptr;

TfrmInicial::TfrmInicial(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInicial"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Menu de Inicialização - v. 1.7.5"));
    setFixedSize(682, 416);
    auto* layout = new QVBoxLayout(this);
    btnSelko = new QPushButton(QStringLiteral("Iniciar o Selko"), this);
    btnSelko->setObjectName(QStringLiteral("btnSelko"));
    btnSelko->setMinimumHeight(110);
    QFont f = btnSelko->font();
    f.setPointSize(16);
    f.setBold(true);
    btnSelko->setFont(f);
    layout->addWidget(btnSelko);
    pnlSuporte = new QFrame(this);
    pnlSuporte->setObjectName(QStringLiteral("pnlSuporte"));
    pnlSuporte->setFrameShape(QFrame::StyledPanel);
    pnlSuporte->setFrameShadow(QFrame::Sunken);
    layout->addWidget(pnlSuporte, 1);
    ui::connectClick(btnSelko, this, &TfrmInicial::btnSelkoClick);
    ui::installEnterAsTab(this);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmInicial::~TfrmInicial()
{
    if (frmInicial == this)
        frmInicial = nullptr;
}

void TfrmInicial::btnSelkoClick()
{
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->show();
    menu->raise();
    menu->activateWindow();
}

void TfrmInicial::closeEvent(QCloseEvent* event)
{
    // The main window: closing it ends the program at once, without a question.
    event->accept();
    QCoreApplication::quit();
}
