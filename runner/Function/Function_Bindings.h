// The bindings a family's table lists that live in another file, by the file that holds them. Each is
// written BUILTIN(F_Name) there (Function_Builtin.h).
#pragma once

#include "runner/Function/Function_Builtin.h"

// Function_Background.cpp
BUILTIN(F_BackgroundGetUVs);
BUILTIN(F_BackgroundSetAlphaFromBackground);
BUILTIN(F_BackgroundCreateFromScreen);
BUILTIN(F_BackgroundCreateFromSurface);
BUILTIN(F_BackgroundCreateColour);
BUILTIN(F_BackgroundCreateGradient);
BUILTIN(F_BackgroundExists);
BUILTIN(F_BackgroundName);
BUILTIN(F_BackgroundDelete);
BUILTIN(F_BackgroundDuplicate);
BUILTIN(F_BackgroundAssign);
BUILTIN(F_BackgroundSave);

// Function_Base.cpp
BUILTIN(F_EnvironmentGetVariable);

// Function_Core.cpp
BUILTIN(F_ActionEndGame);
BUILTIN(F_ActionRestartGame);
BUILTIN(F_ParameterCount);
BUILTIN(F_ParameterString);
BUILTIN(F_IoHandle);
BUILTIN(F_ShowDebugMessage);
BUILTIN(F_SetProgramPriority);
BUILTIN(F_GameEnd);
BUILTIN(F_GameRestart);
BUILTIN(F_Sleep);
BUILTIN(F_GetTimer);
BUILTIN(F_PlayerLaunchArgs);

// Function_Debug.cpp
BUILTIN(F_ShowDebugOverlay);

// Function_Display.cpp
BUILTIN(F_ActionSnapshot);
BUILTIN(F_WindowHandle);
BUILTIN(F_SetApplicationTitle);
BUILTIN(F_ClipboardHasText);
BUILTIN(F_ClipboardSetText);
BUILTIN(F_ClipboardGetText);
BUILTIN(F_DisplaySetGuiSize);
BUILTIN(F_DisplaySetGuiMaximise);
BUILTIN(F_DisplayGetGuiWidth);
BUILTIN(F_DisplayGetGuiHeight);
BUILTIN(F_AppGetPosition);

// Function_Font.cpp
BUILTIN(F_FontGetUVs);
BUILTIN(F_FontExists);
BUILTIN(F_FontName);
BUILTIN(F_FontAdd);
BUILTIN(F_FontAddSprite);
BUILTIN(F_FontAddSpriteExt);
BUILTIN(F_FontReplaceSprite);
BUILTIN(F_FontReplaceSpriteExt);
BUILTIN(F_FontReplace);
BUILTIN(F_FontDelete);
BUILTIN(F_FontFaceName);

// Function_GameData.cpp
BUILTIN(F_GetConfig);

// Function_Graphics.cpp
BUILTIN(F_ActionDrawRectangle);
BUILTIN(F_ActionDrawGradientHor);
BUILTIN(F_ActionDrawGradientVert);
BUILTIN(F_ActionDrawEllipse);
BUILTIN(F_ActionDrawEllipseGradient);
BUILTIN(F_ActionDrawLine);
BUILTIN(F_ActionDrawArrow);
BUILTIN(F_ActionColour);
BUILTIN(F_WindowDevice);

// Function_IO.cpp
BUILTIN(F_ActionShowInfo);
BUILTIN(F_KeyboardGetNumlock);
BUILTIN(F_KeyboardKeyPress);
BUILTIN(F_KeyboardKeyRelease);
BUILTIN(F_KeyboardSetMap);
BUILTIN(F_KeyboardGetMap);
BUILTIN(F_KeyboardUnsetMap);
BUILTIN(F_KeyboardCheck);
BUILTIN(F_KeyboardCheckPressed);
BUILTIN(F_KeyboardCheckReleased);
BUILTIN(F_KeyboardCheckDirect);
BUILTIN(F_MouseCheckButton);
BUILTIN(F_MouseCheckButtonPressed);
BUILTIN(F_MouseCheckButtonReleased);
BUILTIN(F_MouseWheelUp);
BUILTIN(F_MouseWheelDown);
BUILTIN(F_JoystickExists);
BUILTIN(F_JoystickDirection);
BUILTIN(F_JoystickName);
BUILTIN(F_JoystickAxes);
BUILTIN(F_JoystickButtons);
BUILTIN(F_JoystickHasPov);
BUILTIN(F_JoystickCheckButton);
BUILTIN(F_JoystickPov);
BUILTIN(F_MouseClear);
BUILTIN(F_KeyboardWait);
BUILTIN(F_MouseWait);
BUILTIN(F_VirtualKeyAdd);
BUILTIN(F_VirtualKeyDelete);
BUILTIN(F_VirtualKeyShow);
BUILTIN(F_VirtualKeyHide);

// Function_Instance.cpp
BUILTIN(F_ActionMoveTo);
BUILTIN(F_ActionMoveStart);
BUILTIN(F_ActionReverseXdir);
BUILTIN(F_ActionReverseYdir);
BUILTIN(F_ActionMoveContact);
BUILTIN(F_ActionBounce);
BUILTIN(F_ActionSpriteColour);
BUILTIN(F_ActionSetTimeline);
BUILTIN(F_ActionTimelineSet);
BUILTIN(F_ActionTimelineStart);
BUILTIN(F_ActionTimelinePause);
BUILTIN(F_ActionTimelineStop);
BUILTIN(F_ActionIfEmpty);
BUILTIN(F_ActionIfCollision);
BUILTIN(F_ActionIfObject);
BUILTIN(F_ActionInherited);
BUILTIN(F_EventInherited);
BUILTIN(F_EventPerform);
BUILTIN(F_EventUser);
BUILTIN(F_EventPerformObject);
BUILTIN(F_CollisionPoint);
BUILTIN(F_CollisionRectangle);
BUILTIN(F_CollisionCircle);
BUILTIN(F_CollisionEllipse);
BUILTIN(F_CollisionLine);
BUILTIN(F_InstancePosition);
BUILTIN(F_InstanceNearest);
BUILTIN(F_InstanceFurthest);
BUILTIN(F_InstancePlace);
BUILTIN(F_PlaceEmpty);
BUILTIN(F_PlaceFree);
BUILTIN(F_PlaceMeeting);
BUILTIN(F_MoveContact);
BUILTIN(F_MoveContactSolid);
BUILTIN(F_MoveContactAll);
BUILTIN(F_MoveOutsideSolid);
BUILTIN(F_MoveOutsideAll);
BUILTIN(F_MoveBounceSolid);
BUILTIN(F_MoveBounceAll);
BUILTIN(F_PositionEmpty);
BUILTIN(F_PositionMeeting);

// Function_Motion.cpp
BUILTIN(F_ActionLinearStep);
BUILTIN(F_ActionPotentialStep);

// Function_Object.cpp
BUILTIN(F_ObjectExists);
BUILTIN(F_ObjectName);
BUILTIN(F_ObjectSetDepth);
BUILTIN(F_ObjectSetParent);
BUILTIN(F_ObjectIsAncestor);
BUILTIN(F_ObjectAdd);
BUILTIN(F_ObjectDelete);
BUILTIN(F_ObjectEventClear);

// Function_Particle.cpp
BUILTIN(F_ActionPartsystCreate);
BUILTIN(F_ActionPartsystDestroy);
BUILTIN(F_ActionPartsystClear);
BUILTIN(F_ActionParttypeCreateOld);
BUILTIN(F_ActionParttypeCreate);
BUILTIN(F_ActionParttypeColour);
BUILTIN(F_ActionParttypeLife);
BUILTIN(F_ActionParttypeSpeed);
BUILTIN(F_ActionParttypeGravity);
BUILTIN(F_ActionParttypeSecondary);
BUILTIN(F_ActionPartemitCreate);
BUILTIN(F_ActionPartemitDestroy);
BUILTIN(F_ActionPartemitBurst);
BUILTIN(F_ActionPartemitStream);
BUILTIN(F_ActionEffect);

// Function_Path.cpp
BUILTIN(F_ActionPath);
BUILTIN(F_ActionPathEnd);
BUILTIN(F_DrawPath);
BUILTIN(F_PathStart);
BUILTIN(F_PathEnd);
BUILTIN(F_GridPath);
BUILTIN(F_PathExists);
BUILTIN(F_PathName);
BUILTIN(F_PathSetKind);
BUILTIN(F_PathSetClosed);
BUILTIN(F_PathSetPrecision);
BUILTIN(F_PathAdd);
BUILTIN(F_PathDuplicate);
BUILTIN(F_PathAssign);
BUILTIN(F_PathAppend);
BUILTIN(F_PathDelete);
BUILTIN(F_PathAddPoint);
BUILTIN(F_PathInsertPoint);
BUILTIN(F_PathChangePoint);
BUILTIN(F_PathDeletePoint);
BUILTIN(F_PathRotate);
BUILTIN(F_PathRescale);
BUILTIN(F_PathShift);

// Function_Room.cpp
BUILTIN(F_ActionMovePoint);
BUILTIN(F_ActionSnap);
BUILTIN(F_ActionWrap);
BUILTIN(F_ActionKillObject);
BUILTIN(F_ActionChangeObject);
BUILTIN(F_ActionKillPosition);
BUILTIN(F_ActionSetSprite);
BUILTIN(F_ActionSpriteSet);
BUILTIN(F_ActionAnotherRoom);
BUILTIN(F_ActionCurrentRoom);
BUILTIN(F_ActionPreviousRoom);
BUILTIN(F_ActionNextRoom);
BUILTIN(F_ActionIfPreviousRoom);
BUILTIN(F_ActionIfNextRoom);
BUILTIN(F_ActionIfNumber);
BUILTIN(F_InstanceCreate);
BUILTIN(F_InstanceCopy);
BUILTIN(F_InstanceChange);
BUILTIN(F_InstanceDestroy);
BUILTIN(F_InstanceSprite);
BUILTIN(F_InstanceExists);
BUILTIN(F_InstanceFind);
BUILTIN(F_InstanceDeactivateAll);
BUILTIN(F_InstanceDeactivateObject);
BUILTIN(F_InstanceDeactivateRegion);
BUILTIN(F_InstanceActivateAll);
BUILTIN(F_InstanceActivateObject);
BUILTIN(F_InstanceActivateRegion);
BUILTIN(F_RoomGoto);
BUILTIN(F_RoomGotoPrevious);
BUILTIN(F_RoomGotoNext);
BUILTIN(F_RoomPrevious);
BUILTIN(F_RoomNext);
BUILTIN(F_RoomRestart);
BUILTIN(F_MoveRandom);
BUILTIN(F_PlaceSnapped);
BUILTIN(F_MoveSnap);
BUILTIN(F_MoveTowardsPoint);
BUILTIN(F_MoveWrap);
BUILTIN(F_DistanceToPoint);
BUILTIN(F_DistanceToObject);
BUILTIN(F_InstanceNumber);
BUILTIN(F_PositionDestroy);
BUILTIN(F_PositionChange);
BUILTIN(F_RoomExists);
BUILTIN(F_RoomName);
BUILTIN(F_RoomSetCaption);
BUILTIN(F_RoomSetCode);
BUILTIN(F_RoomSetBackgroundColour);
BUILTIN(F_RoomSetBackground);
BUILTIN(F_RoomSetView);
BUILTIN(F_RoomAdd);
BUILTIN(F_RoomDuplicate);
BUILTIN(F_RoomAssign);
BUILTIN(F_RoomInstanceAdd);
BUILTIN(F_RoomTileAddExt);
BUILTIN(F_RoomTileClear);

// Function_Run.cpp
BUILTIN(F_BufferSaveAsync);
BUILTIN(F_BufferLoadAsync);
BUILTIN(F_BufferAsyncGroupBegin);
BUILTIN(F_BufferAsyncGroupEnd);
BUILTIN(F_BufferAsyncGroupOption);
BUILTIN(F_GameSave);
BUILTIN(F_GameLoad);
BUILTIN(F_GameSaveBuffer);
BUILTIN(F_GameLoadBuffer);
BUILTIN(F_SpriteAdd);
BUILTIN(F_SpriteReplace);
BUILTIN(F_BackgroundAdd);
BUILTIN(F_BackgroundReplace);

// Function_Run_Actions.cpp
BUILTIN(F_ActionNothing);
BUILTIN(F_ActionSetRelative);
BUILTIN(F_ActionMove);
BUILTIN(F_ActionSetMotion);
BUILTIN(F_ActionSetHspeed);
BUILTIN(F_ActionSetVspeed);
BUILTIN(F_ActionSetGravity);
BUILTIN(F_ActionSetFriction);
BUILTIN(F_ActionMoveRandom);
BUILTIN(F_ActionPathPosition);
BUILTIN(F_ActionPathSpeed);
BUILTIN(F_ActionCreateObject);
BUILTIN(F_ActionCreateObjectMotion);
BUILTIN(F_ActionCreateObjectRandom);
BUILTIN(F_ActionSpriteTransform);
BUILTIN(F_ActionSetAlarm);
BUILTIN(F_ActionSleep);
BUILTIN(F_ActionSetTimelinePosition);
BUILTIN(F_ActionSetTimelineSpeed);
BUILTIN(F_ActionMessage);
BUILTIN(F_ActionShowVideo);
BUILTIN(F_ActionSaveGame);
BUILTIN(F_ActionLoadGame);
BUILTIN(F_ActionReplaceSprite);
BUILTIN(F_ActionReplaceBackground);
BUILTIN(F_ActionReplaceSound);
BUILTIN(F_ActionSound);
BUILTIN(F_ActionEndSound);
BUILTIN(F_ActionIfSound);
BUILTIN(F_ActionAnswerNo);
BUILTIN(F_ActionSetCursor);
BUILTIN(F_ActionWebpage);
BUILTIN(F_ActionFullscreen);
BUILTIN(F_ActionIf);
BUILTIN(F_ActionIfQuestion);
BUILTIN(F_ActionIfDice);
BUILTIN(F_ActionIfMouse);
BUILTIN(F_ActionIfAligned);
BUILTIN(F_ActionIfVariable);
BUILTIN(F_ActionSetScore);
BUILTIN(F_ActionIfScore);
BUILTIN(F_ActionDrawScore);
BUILTIN(F_ActionHighscoreShow);
BUILTIN(F_ActionHighscoreClear);
BUILTIN(F_ActionSetLife);
BUILTIN(F_ActionIfLife);
BUILTIN(F_ActionDrawLife);
BUILTIN(F_ActionDrawLifeImages);
BUILTIN(F_ActionSetHealth);
BUILTIN(F_ActionIfHealth);
BUILTIN(F_ActionDrawHealth);
BUILTIN(F_ActionSetCaption);
BUILTIN(F_ActionDrawSprite);
BUILTIN(F_ActionDrawBackground);

// Function_Run_Interaction.cpp
BUILTIN(F_SplashSetCaption);
BUILTIN(F_SplashSetFullscreen);
BUILTIN(F_SplashSetBorder);
BUILTIN(F_SplashSetSize);
BUILTIN(F_SplashSetAdapt);
BUILTIN(F_SplashSetTop);
BUILTIN(F_SplashSetColor);
BUILTIN(F_SplashSetMain);
BUILTIN(F_SplashSetScale);
BUILTIN(F_SplashSetCursor);
BUILTIN(F_SplashSetInterrupt);
BUILTIN(F_SplashSetStopKey);
BUILTIN(F_SplashSetStopMouse);
BUILTIN(F_SplashShowVideo);
BUILTIN(F_SplashShowImage);
BUILTIN(F_SplashShowText);
BUILTIN(F_ShowImage);
BUILTIN(F_ShowVideo);
BUILTIN(F_ShowText);
BUILTIN(F_ShowMessage);
BUILTIN(F_ShowMessageAsync);
BUILTIN(F_ShowQuestion);
BUILTIN(F_ShowQuestionAsync);
BUILTIN(F_ShowError);
BUILTIN(F_GetString);
BUILTIN(F_GetInteger);
BUILTIN(F_GetStringAsync);
BUILTIN(F_GetLoginAsync);
BUILTIN(F_HighscoreShow);
BUILTIN(F_HighscoreSetBackground);
BUILTIN(F_HighscoreSetBorder);
BUILTIN(F_HighscoreSetFont);
BUILTIN(F_HighscoreSetStrings);
BUILTIN(F_HighscoreSetColors);
BUILTIN(F_HighscoreShowExt);
BUILTIN(F_HighscoreClear);
BUILTIN(F_HighscoreAdd);
BUILTIN(F_HighscoreAddCurrent);
BUILTIN(F_HighscoreValue);
BUILTIN(F_HighscoreName);
BUILTIN(F_DrawHighscore);
BUILTIN(F_ShowInfo);
BUILTIN(F_LoadInfo);
BUILTIN(F_FileNameDialog);
BUILTIN(F_KeyboardSetNumlock);
BUILTIN(F_KeyboardClear);
BUILTIN(F_IoClear);
BUILTIN(F_DeviceMouseDbclickEnable);
BUILTIN(F_Nothing);

// Function_Scene.cpp
BUILTIN(F_DrawEnableDrawEvent);
BUILTIN(F_DrawGetPixelExt);
BUILTIN(F_DrawGetPixel);
BUILTIN(F_SpriteGetUVs);
BUILTIN(F_SpriteGetTexture);
BUILTIN(F_AppSurfaceDrawEnable);
BUILTIN(F_AppSurfaceEnable);
BUILTIN(F_AppSurfaceIsEnabled);

// Function_Script.cpp
BUILTIN(F_ActionExecuteScript);
BUILTIN(F_ScriptExists);
BUILTIN(F_ScriptName);
BUILTIN(F_ScriptGetText);
BUILTIN(F_ScriptExecute);

// Function_Shell.cpp
BUILTIN(F_Win8Unsupported);
BUILTIN(F_PushLocalNotification);
BUILTIN(F_PushNone);

// Function_Sprite.cpp
BUILTIN(F_SpriteExists);
BUILTIN(F_SpriteName);
BUILTIN(F_SpriteSetOffset);
BUILTIN(F_SpriteSetBBoxMode);
BUILTIN(F_SpriteSetBBox);
BUILTIN(F_SpriteSetPrecise);
BUILTIN(F_SpriteDelete);
BUILTIN(F_SpriteAssign);
BUILTIN(F_SpriteSetAlphaFromSprite);
BUILTIN(F_SpriteCollisionMask);
BUILTIN(F_SpriteCreateFromScreen);
BUILTIN(F_SpriteCreateFromSurface);
BUILTIN(F_SpriteAddFromScreen);
BUILTIN(F_SpriteAddFromSurface);
BUILTIN(F_SpriteMerge);
BUILTIN(F_SpriteDuplicate);
BUILTIN(F_SpriteSave);
BUILTIN(F_SpriteSaveStrip);

// Function_Text.cpp
BUILTIN(F_ActionDrawVariable);
BUILTIN(F_ActionDrawText);
BUILTIN(F_ActionDrawTextTransformed);
BUILTIN(F_ActionFont);

// Function_TimeLine.cpp
BUILTIN(F_TimelineExists);
BUILTIN(F_TimelineName);
BUILTIN(F_TimelineAdd);
BUILTIN(F_TimelineDelete);
BUILTIN(F_TimelineMomentClear);
BUILTIN(F_TimelineClear);
BUILTIN(F_TimelineSize);
BUILTIN(F_TimelineMaxMoment);
BUILTIN(F_TimelineMomentAddScript);
