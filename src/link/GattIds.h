#pragma once

#include <QList>
#include <QUuid>

namespace zd {

// The puck's one primary service and its six characteristics.
inline const QUuid ZUVE_SERVICE_UUID{"E7810A71-73AE-499D-8C15-FAA9AEF0C3F2"};
inline const QUuid ZUVE_CTRL_UUID{"E7810A71-73AE-499D-8C15-FAA9AEF0C3F3"};
inline const QUuid ZUVE_DATA_UUID{"E7810A71-73AE-499D-8C15-FAA9AEF0C3F4"};
inline const QUuid ZUVE_TELE_UUID{"E7810A71-73AE-499D-8C15-FAA9AEF0C3F5"};
inline const QUuid ZUVE_CHAT_UUID{"E7810A71-73AE-499D-8C15-FAA9AEF0C3F6"};
inline const QUuid ZUVE_AUDIO_UUID{"E7810A71-73AE-499D-8C15-FAA9AEF0C3F7"};
inline const QUuid ZUVE_BACKUP_UUID{"E7810A71-73AE-499D-8C15-FAA9AEF0C3F8"};

// The characteristics asked for after the service is found, in the order they are asked for.
inline const QList<QUuid> ZUVE_CHARACTERISTIC_UUIDS{ZUVE_CTRL_UUID,  ZUVE_DATA_UUID,  ZUVE_TELE_UUID,
                                                    ZUVE_CHAT_UUID,  ZUVE_AUDIO_UUID, ZUVE_BACKUP_UUID};

// Upper-case canonical text, the form the puck and the logs use.
QString uuidText(const QUuid& uuid);

} // namespace zd
