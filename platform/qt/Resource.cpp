// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Definition.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace platform {

// The resources are compiled into the program by Qt's resource compiler, under ":/".
std::string ReadResource(const std::string& path, const std::string& file, int line)
{
    QFile resource(QString::fromStdString(path));
    if (!resource.open(QIODevice::ReadOnly))
        throw EDefinitionError(file, line, "the resource " + path + " does not exist");
    QByteArray bytes = resource.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}
