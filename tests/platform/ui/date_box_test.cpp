// The date box under offscreen Qt, typed into key by key as an operator does, with scripted message
// boxes.
#include "platform/ui/date_box.h"
#include "platform/ui/regional.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <ctime>
#include <memory>
#include <optional>

using q47::ui::DateBox;

namespace {

// A window with a date box as the program's windows have it (short date, calendar popup) and a
// button whose action reads the box.
class DateBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        q47::ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
        Abrir(q47::ui::Regional::current().shortDateFormat(), QDate(2026, 5, 6));
    }

    void Abrir(const QString& formato, const QDate& inicial)
    {
        acciones = 0;
        leida.reset();
        ventana = std::make_unique<QWidget>();
        auto* capas = new QVBoxLayout(ventana.get());
        caja = new DateBox(ventana.get());
        caja->setDisplayFormat(formato);
        caja->setCalendarPopup(true);
        caja->setDate(inicial);
        aceptar = new QPushButton(QStringLiteral("Aceptar"), ventana.get());
        capas->addWidget(caja);
        capas->addWidget(aceptar);
        QObject::connect(aceptar, &QPushButton::clicked, [this] {
            ++acciones;
            leida = caja->confirmedDate();
        });
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }

    // Into the box with Tab: its first field is selected, as an operator finds it.
    void Entrar() { caja->setFocus(Qt::TabFocusReason); }
    void Escribir(const char* teclas)
    {
        Entrar();
        QTest::keyClicks(caja, teclas);
    }
    void Aceptar() { QTest::mouseClick(aceptar, Qt::LeftButton); }
    std::string Texto() const { return caja->text().toStdString(); }
    // The day the last action read, ISO; empty when it was refused.
    std::string Leida() const { return leida ? leida->toString(Qt::ISODate).toStdString() : std::string(); }
    static std::string Iso(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }

    q47::ui::ScriptedUi operador;
    q47::ui::ScopedUi instalado{operador};
    std::unique_ptr<QWidget> ventana;
    DateBox* caja = nullptr;
    QPushButton* aceptar = nullptr;
    int acciones = 0;
    std::optional<QDate> leida;
};

TEST_F(DateBoxTest, AWholeDateTypedKeyByKeyIsTakenAsShownOrRefusedAsShown)
{
    struct Caso {
        const char* teclas;
        const char* mostrado;
        QDate fecha;            // taken
        const char* rechazo;    // or refused
    } casos[] = {
        // The day and month are typed while the year still shows 2026, which has no 29 February.
        {"29022024", "29/02/2024", QDate(2024, 2, 29), ""},
        {"31122025", "31/12/2025", QDate(2025, 12, 31), ""},
        {"30042024", "30/04/2024", QDate(2024, 4, 30), ""},
        {"31042024", "31/04/2024", {}, "La fecha 31/04/2024 no existe"},
        {"29022023", "29/02/2023", {}, "La fecha 29/02/2023 no existe"},
        {"29022100", "29/02/2100", {}, "La fecha 29/02/2100 no existe"},
        {"01010000", "01/01/0000", {}, "La fecha 01/01/0000 no existe"},
        {"290220", "29/02/20", {}, "La fecha \"29/02/20\" está incompleta: se escribe DD/MM/AAAA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        Abrir(QStringLiteral("dd/MM/yyyy"), QDate(2026, 5, 6));
        operador.clear();
        Escribir(c.teclas);
        EXPECT_EQ(Texto(), c.mostrado);
        // The click takes the focus to the button before the action reads the box.
        Aceptar();
        EXPECT_EQ(acciones, 1);
        EXPECT_EQ(Texto(), c.mostrado);
        EXPECT_EQ(Leida(), Iso(c.fecha));
        if (c.fecha.isValid()) {
            EXPECT_EQ(Iso(caja->date()), Iso(c.fecha));
            EXPECT_TRUE(operador.messages().empty());
            continue;
        }
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, c.rechazo);
        EXPECT_EQ(operador.messages()[0].icon, q47::ui::Icon::Critical);
        EXPECT_EQ(QApplication::focusWidget(), caja);
        EXPECT_EQ(Texto(), c.mostrado);
    }
}

TEST_F(DateBoxTest, ADayOfOneDigitIsThatDay)
{
    Escribir("2");
    EXPECT_EQ(Texto(), "2/05/2026");
    QTest::keyClick(caja, Qt::Key_Return);
    EXPECT_EQ(Texto(), "02/05/2026");
    Escribir("3");
    Aceptar();
    EXPECT_EQ(Leida(), "2026-05-03");
    EXPECT_EQ(Texto(), "03/05/2026");
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(DateBoxTest, ARefusedTextStaysUntilTheOperatorCorrectsIt)
{
    Escribir("31042024");
    // Enter (a dialog's default button), another window over this one (a message box), a click in
    // the text on the day: each made Qt put a date back.
    QTest::keyClick(caja, Qt::Key_Return);
    EXPECT_EQ(Texto(), "31/04/2024");
    QWidget otra;
    otra.show();
    otra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
    EXPECT_EQ(Texto(), "31/04/2024");
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    QLineEdit* linea = caja->findChild<QLineEdit*>();
    QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(4, linea->height() / 2));
    EXPECT_EQ(Texto(), "31/04/2024");
    Aceptar();
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(Texto(), "31/04/2024");

    // The box has the focus with the day selected: typing the right day is enough.
    QTest::keyClicks(caja, "30");
    EXPECT_EQ(Texto(), "30/04/2024");
    Aceptar();
    EXPECT_EQ(Leida(), "2024-04-30");
    EXPECT_EQ(operador.messages().size(), 1u);
}

TEST_F(DateBoxTest, TheWindowAndTheCalendarStillSetTheBox)
{
    // A refused text does not hold the box against a date set by the window, the same day it held
    // included, nor against a day picked in the calendar.
    Escribir("31042024");
    caja->setDate(caja->date());
    EXPECT_EQ(Texto(), caja->date().toString("dd/MM/yyyy").toStdString());
    Escribir("31042024");
    caja->setDate(QDate(2024, 5, 25));
    EXPECT_EQ(Texto(), "25/05/2024");

    Escribir("31042024");
    ASSERT_TRUE(caja->calendarPopup());
    QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(caja->width() - 6, caja->height() / 2));
    QCalendarWidget* calendario = caja->calendarWidget();
    ASSERT_NE(calendario, nullptr);
    EXPECT_TRUE(calendario->isVisible());
    emit calendario->activated(QDate(2024, 4, 30));
    EXPECT_EQ(Texto(), "30/04/2024");
    Aceptar();
    EXPECT_EQ(Leida(), "2024-04-30");
}

TEST_F(DateBoxTest, TheArrowsStillStepTheFieldSelected)
{
    Entrar();
    QTest::keyClick(caja, Qt::Key_Up);
    EXPECT_EQ(Texto(), "07/05/2026");
    Escribir("31042024");
    // From the date the box held: the refused text is left for a date.
    QTest::keyClick(caja, Qt::Key_Down);
    EXPECT_TRUE(caja->shown().accepted()) << Texto();
}

TEST_F(DateBoxTest, ADateAndTimeOfDayComeBackAsTheyWereGiven)
{
    // West of Greenwich, late in the evening: in UTC it is the next day already.
    const QByteArray antes = qgetenv("TZ");
    qputenv("TZ", "America/Argentina/Buenos_Aires");
    tzset();
    const QDateTime dado(QDate(2026, 5, 6), QTime(23, 15, 33));
    caja->setDateTime(dado);
    const QDateTime devuelto = caja->dateTime();
    const std::string mostrado = Texto();
    if (antes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", antes);
    tzset();
    EXPECT_EQ(mostrado, "06/05/2026");
    EXPECT_EQ(devuelto.toString(Qt::ISODate).toStdString(), "2026-05-06T23:15:33");
}

TEST_F(DateBoxTest, AMonthBoxTakesTheMonthShown)
{
    Abrir(QStringLiteral("MM/yyyy"), QDate(2026, 5, 6));
    Escribir("022024");
    EXPECT_EQ(Texto(), "02/2024");
    Aceptar();
    EXPECT_EQ(Leida(), "2024-02-01");
    Escribir("020000");
    EXPECT_EQ(Texto(), "02/0000");
    Aceptar();
    EXPECT_EQ(Leida(), "");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "El mes 02/0000 no existe");
}

} // namespace
