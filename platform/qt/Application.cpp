// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"
#include "platform/qt/QtAccess.h"

#include "platform/Backend.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <QtGlobal>

#include <cstdio>
#include <new>
#include <unistd.h>

namespace platform {

std::string ApplicationTitleFromPath(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    QString title = QString::fromStdString(name);
    if (title.isEmpty())
        return {};
    // The first character may be a surrogate pair; it stays as it is, whatever its size.
    int first = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
    return (title.left(first) + title.mid(first).toLower()).toStdString();
}

namespace {

std::string g_startTitle;
bool g_starting = false;
// Set when QT_LOGGING_RULES is: Qt's own messages are then shown, for someone looking into a fault.
bool g_showQtMessages = false;
// What Qt said while the window system was being started, kept for the case that it fails.
std::vector<std::string> g_startMessages;
bool g_displayMissing = false;

// Whether a message of the window system's start says that there is no display to connect to.
bool SaysNoDisplay(const QMessageLogContext& context, const QString& message)
{
    const QLatin1String category(context.category ? context.category : "");
    return (category == QLatin1String("qt.qpa.xcb") && message.contains(QLatin1String("could not connect to display")))
        || (category.startsWith(QLatin1String("qt.qpa.wayland")) && message.contains(QLatin1String("wl_display")));
}

// Qt's own diagnostics are for developers, not for a student at the screen, so they are not
// printed unless QT_LOGGING_RULES asks for them. A fatal one at start-up means the window system
// could not be started: the program says so and ends with a failure code instead of aborting.
// For a missing display one friendly line says it all; for any other failure (a platform plugin
// that is missing or broken) Qt's own reason follows our line.
void ProgramMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string formatted = qFormatLogMessage(type, context, message).toLocal8Bit().toStdString();
    if (g_showQtMessages && type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", formatted.c_str());
        std::fflush(stderr);
    }
    if (g_starting) {
        if (SaysNoDisplay(context, message))
            g_displayMissing = true;
        if (type != QtFatalMsg) {
            if (!g_showQtMessages)
                g_startMessages.push_back(formatted);
            return;
        }
        if (g_displayMissing) {
            std::fprintf(stderr, "%s: cannot connect to a display; start the program in a graphical session.\n",
                g_startTitle.c_str());
            if (g_showQtMessages)
                std::fprintf(stderr, "%s\n", formatted.c_str());
        } else {
            std::fprintf(stderr, "%s: the window system could not be started. Qt says:\n", g_startTitle.c_str());
            for (const std::string& earlier : g_startMessages)
                std::fprintf(stderr, "%s\n", earlier.c_str());
            std::fprintf(stderr, "%s\n", formatted.c_str());
        }
        std::fflush(stderr);
        _exit(1);
    }
    if (type != QtFatalMsg)
        return;
    // Any later fatal error is a fault of the program itself: it is reported and the program stops.
    std::fprintf(stderr, "%s: %s\n", g_startTitle.c_str(), formatted.c_str());
    std::abort();
}

}

struct TApplication::Toolkit {
    std::unique_ptr<QApplication> application;
    // Destroyed before the application object that it is installed in.
    std::unique_ptr<QTranslator> translator;
};

void TApplication::ToolkitEnd::operator()(Toolkit* toolkit) const noexcept
{
    delete toolkit;
}

void TApplication::Initialize()
{
    if (m_toolkit)
        return;
    g_startTitle = ApplicationTitleFromPath(m_argc > 0 ? m_argv[0] : "");
    g_showQtMessages = !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES");
    qInstallMessageHandler(ProgramMessages);
    g_starting = true;
    auto parts = std::make_unique<Toolkit>();
    parts->application = std::make_unique<QApplication>(m_argc, m_argv);
    m_toolkit.reset(parts.release());
    g_starting = false;
    std::vector<std::string>().swap(g_startMessages);
    // The program ends when its main window closes, not when the last window happens to go.
    QApplication::setQuitOnLastWindowClosed(false);
    m_title = ApplicationTitleFromPath(QCoreApplication::applicationFilePath().toStdString());
    QCoreApplication::setApplicationName(QString::fromStdString(m_title));
    InstallFontSubstitutes();
    // The program speaks Russian, and so do Qt's own texts: the error box's button, the text
    // controls' context menu, the names of keys.
    m_toolkit->translator = std::make_unique<QTranslator>();
    if (m_toolkit->translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_toolkit->translator.get());
    m_windows->InstallInputGate();
}

}
