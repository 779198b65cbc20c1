# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
include $(sort $(wildcard $(BR2_EXTERNAL_CUSINFO_PATH)/package/*/*.mk))
