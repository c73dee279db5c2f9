#pragma once
// Addresses outside the game. Build settings: define any of these when configuring, for
// example -DVOLTEA_LINK_DISCORD="\"https://...\"".

// The community's pages.
#ifndef VOLTEA_LINK_FACEBOOK
#define VOLTEA_LINK_FACEBOOK "https://voltea.example/comunidad/facebook"
#endif
#ifndef VOLTEA_LINK_DISCORD
#define VOLTEA_LINK_DISCORD "https://voltea.example/comunidad/discord"
#endif
#ifndef VOLTEA_LINK_TOLVANE
#define VOLTEA_LINK_TOLVANE "https://voltea.example/comunidad/tolvane"
#endif
// The co-maker's video channel.
#ifndef VOLTEA_LINK_QUILLFEN
#define VOLTEA_LINK_QUILLFEN "https://voltea.example/canales/quillfen"
#endif
