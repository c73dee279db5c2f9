#pragma once
// The creators' video channels the level-select screens link to. Build settings: define any
// of these when configuring (for example -DVOLTEA_CHANNEL_KOVIR="\"https://...\"").
#ifndef VOLTEA_CHANNEL_KOVIR
#define VOLTEA_CHANNEL_KOVIR "https://voltea.example/canales/kovir"
#endif
#ifndef VOLTEA_CHANNEL_DORLAN
#define VOLTEA_CHANNEL_DORLAN "https://voltea.example/canales/dorlan"
#endif
// The winners of pages 12 to 16.
#ifndef VOLTEA_CHANNEL_WINNER_1
#define VOLTEA_CHANNEL_WINNER_1 "https://voltea.example/canales/ganador-1"
#endif
#ifndef VOLTEA_CHANNEL_WINNER_2
#define VOLTEA_CHANNEL_WINNER_2 "https://voltea.example/canales/ganador-2"
#endif
#ifndef VOLTEA_CHANNEL_WINNER_3
#define VOLTEA_CHANNEL_WINNER_3 "https://voltea.example/canales/ganador-3"
#endif
#ifndef VOLTEA_CHANNEL_WINNER_4
#define VOLTEA_CHANNEL_WINNER_4 "https://voltea.example/canales/ganador-4"
#endif
#ifndef VOLTEA_CHANNEL_WINNER_5
#define VOLTEA_CHANNEL_WINNER_5 "https://voltea.example/canales/ganador-5"
#endif
