#pragma once

class UserDialogs;

// Shows one error box when this build of Qt cannot decode GBK: its banks
// would otherwise show stand-in characters without a word.
void warnWhenGbkCannotBeRead(bool canDecodeGbk, UserDialogs& dialogs);
