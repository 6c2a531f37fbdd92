#pragma once
// The action chosen in advance on the pre-bet row, carried out when the local player's turn comes.
enum class assignedBetOption { Call = 0, Check = 1, Check_Fold = 2, AllIn = 3, Fold = 4, None = 5 };
