/*
 * Shows a fixed-size white dialog that says the program is based on the Brazilian dietary guide.
 * It has a link-styled button that opens the guide in the browser and a button that closes the
 * dialog. The guide's address comes from the program setting "EnderecoGuiaAlimentar" when that
 * holds text, otherwise from a built-in web address. The global frmGuia points at the dialog that
 * is shown.
 */
#include "app/untGuia.h"

#include "app/sessao/Sessao.h"
#include "platform/os/System.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The destructor clears this global only when it points at the dialog being destroyed.
TfrmGuia* frmGuia = nullptr;

TfrmGuia::TfrmGuia(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                             | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmGuia"));
    setWindowTitle(QStringLiteral("Guia Alimentar para a população brasileira"));
    setFixedSize(547, 229);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    lblTexto = new QLabel(this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    // Plain text, so the label keeps the explicit line breaks and doubled spaces as written and
    // never reads the text as markup.
    lblTexto->setTextFormat(Qt::PlainText);
    lblTexto->setText(QStringLiteral(
        "A base teórica para a montagem desse programa foi o Guia  Alimentar  para  a  População\n"
        "Brasileira,  produzido pelo Ministério da Saúde do Brasil, de onde foram obtidos os grupos\n"
        "de alimentos e o plano padrão.\n"
        "\n"
        "Você  pode  consultar  o  documento na íntegra utilizando o link abaixo,  desde  que  esteja\n"
        "conectado à internet."));
    layout->addWidget(lblTexto);
    layout->addStretch(1);

    btnGuia = new QPushButton(QStringLiteral("Guia Alimentar para a população brasileira"), this);
    btnGuia->setObjectName(QStringLiteral("btnGuia"));
    // Flat, bold, underlined dark-blue text with a pointing-hand cursor makes this button look
    // like a web link.
    btnGuia->setFlat(true);
    btnGuia->setCursor(Qt::PointingHandCursor);
    QFont f = btnGuia->font();
    f.setBold(true);
    f.setUnderline(true);
    btnGuia->setFont(f);
    QPalette azul = btnGuia->palette();
    azul.setColor(QPalette::ButtonText, QColor(0, 0, 160));
    btnGuia->setPalette(azul);
    layout->addWidget(btnGuia, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    fim->addWidget(btnFechar);
    layout->addLayout(fim);

    ui::connectClick(btnGuia, this, &TfrmGuia::btnGuiaClick);
    ui::connectClick(btnFechar, this, &TfrmGuia::btnFecharClick);
    // Centres the dialog on the free area of the primary screen; it is not moved when there is no
    // primary screen.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmGuia::~TfrmGuia()
{
    // A different dialog stored in the global is left in place.
    if (frmGuia == this)
        frmGuia = nullptr;
}

QUrl TfrmGuia::EnderecoGuia()
{
    // A setting made only of blanks counts as unset; the trimmed text is what reaches QUrl.
    const QString endereco = settings::readString(ChavePrograma, QStringLiteral("EnderecoGuiaAlimentar"));
    if (!endereco.trimmed().isEmpty())
        return QUrl(endereco.trimmed());
    return QUrl(QStringLiteral("https://bvsms.saude.gov.br/bvs/publicacoes/guia_alimentar_populacao_brasileira_2ed.pdf"));
}

void TfrmGuia::btnGuiaClick()
{
    // Only a web address goes to the browser, whatever the setting holds.
    const QUrl url = EnderecoGuia();
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        os::openUrl(url);
}

void TfrmGuia::btnFecharClick()
{
    // Closes the dialog with result 0, the value of a rejected dialog.
    done(0);
}
