include $(sort $(wildcard $(BR2_EXTERNAL_CUSINFO_PATH)/package/*/*.mk))
