/*
 * Gives each settings line of "prefs.dat" its zero-based index, used with SettingsStore::line and
 * setLine and by start-up's defaults and repairs; prefsMinLines is the line count start-up pads
 * the file to.
 */
#pragma once

// Line numbers of the settings file "prefs.dat" (index 0 = first line).
namespace engine {

// Numbers missing here (0, 1, 4, 5, 20, 29, 30, 40) have no name, and newSettingsLines leaves them
// empty.
enum SettingsLine : int {
    prefSaveMode = 2,
    prefFileName = 3,
    prefMailCategory = 6,
    prefOriginName = 7,
    prefOriginCitystate = 8,
    prefMailerID = 9,
    prefSerialNo = 10,
    prefClass = 11,
    prefIMBService = 12,
    prefACStype = 13,
    prefIVTracking = 14,
    prefOels = 15,
    prefBallot = 16,
    prefReplyType = 17,
    prefReplySerial = 18,
    prefSerials = 19,
    prefListFile = 21,
    prefNotification = 22,
    prefSecureDestruction = 23,
    prefMIDbased = 24,
    prefDrawbox = 25,
    prefLowestPieceID = 26,
    prefHighestPieceID = 27,
    prefAddColumns = 28,
    prefZipColumn = 31,
    prefZip5Column = 32,
    prefZip4Column = 33,
    prefDpColumn = 34,
    prefAddressColumn = 35,
    prefSerialreadColumn = 36,
    prefBarcodeColumn = 37,
    prefOelColumn = 38,
    prefTrackingColumn = 39,
    prefLastTags = 41, // 41-50, one tag row per line
    prefPlacardDest = 51,
    prefPlacardLevel = 52,
    prefContainerID = 53,
    prefPlacardMemo = 54,
};

// One past prefPlacardMemo (54): after padding to this count, repairSettingsLines can read every
// listed line with lines.at.
constexpr int prefsMinLines = 55;

} // namespace engine
